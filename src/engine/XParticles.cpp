#include "XParticles.h"

// Placeholder manager until the particle unit lands.
TXParticleManager* ParticleManager = nullptr;

void TXParticleSystem::Stop(bool) {}
void TXParticleSystem::Draw(TGfxCanvas*, int, int) {}

TXParticleSystem* TParticleHandle::Get() const {
    return (id_ && ParticleManager) ? ParticleManager->Find(id_) : nullptr;
}

TXParticleManager::TXParticleManager() = default;
TXParticleManager::~TXParticleManager() = default;
int TXParticleManager::LoadAll(TGfxDb&) { return 0; }
TParticleHandle TXParticleManager::Spawn(const std::string&, TPoint2) { return {}; }
void TXParticleManager::Update(float) {}
void TXParticleManager::Draw(int DX, int DY) {
    for (auto& s : systems_) s->Draw(Canvas, DX, DY);
}
TXParticleSystem* TXParticleManager::Items(int Index) const {
    return Index >= 0 && Index < Count() ? systems_[static_cast<std::size_t>(Index)].get() : nullptr;
}
TXParticleSystem* TXParticleManager::Find(uint64_t Id) const {
    for (auto& s : systems_)
        if (s->Id == Id) return s.get();
    return nullptr;
}
