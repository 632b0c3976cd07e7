#include "GfxSprite.h"

#include <algorithm>

// Placeholder engine until the sprite unit lands.
TSprite::TSprite(TSpriteEngine* E) : Engine(E) {
    if (Engine) Engine->Add(this);
}
TSprite::~TSprite() {
    if (Engine) {
        Engine->Remove(this);
        auto& d = Engine->DeadList;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
}
void TSprite::DoMove(float) {}
void TSprite::DoDraw() {}
void TSprite::Dead() {
    if (IsDead) return;
    IsDead = true;
    if (Engine) Engine->DeadList.push_back(this);
}

TSpriteEngine::TSpriteEngine() = default;
TSpriteEngine::~TSpriteEngine() {
    while (!List.empty()) delete List.back();
}
void TSpriteEngine::Add(TSprite* S) { List.push_back(S); }
void TSpriteEngine::Remove(TSprite* S) { List.erase(std::remove(List.begin(), List.end(), S), List.end()); }
void TSpriteEngine::Move(float DeltaTime) {
    int n = Count();
    for (int i = 0; i < n; ++i)
        if (TSprite* s = Items(i)) s->DoMove(DeltaTime);
}
void TSpriteEngine::Draw() {
    int n = Count();
    for (int i = 0; i < n; ++i)
        if (TSprite* s = Items(i)) s->DoDraw();
}
void TSpriteEngine::Collision() {}
void TSpriteEngine::Dead() {
    while (!DeadList.empty()) delete DeadList.back();
}
TSprite* TSpriteEngine::Items(int Index) const {
    return Index >= 0 && Index < Count() ? List[static_cast<std::size_t>(Index)] : nullptr;
}
