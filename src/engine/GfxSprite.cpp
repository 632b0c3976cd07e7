/*
 * Keeps sprites in one list sorted by depth and runs the passes that move, collide, draw and free
 * them. A sprite enters its engine's list in its constructor and leaves it in its destructor, so
 * the engine's deleting loops rely on each destructor to shrink the lists. Dead() on a sprite only
 * queues it; it stays listed, moved and drawn until the engine's Dead() deletes it. Handlers may
 * change the list in the middle of a pass, so the passes go by index and check the bounds again at
 * each step.
 */
#include "GfxSprite.h"

#include <algorithm>

namespace {

float truncPos(float V) { return static_cast<float>(safe_trunc(V)); }

// Inside or on the border of a convex quad whose corners run around its edge.
bool pointInQuadInclusive(const TPoint2& P, const TPoint4& Q) {
    // The cross product tells on which side of each edge P lies; mixed signs mean outside. For the
    // quad (0,0) (10,0) (10,10) (0,10), the point (5,5) gives 50 four times, while (15,5) gives 50
    // and then -50. A zero, on an edge's line, sets neither flag, which is why the border counts
    // as inside and either winding works.
    bool anyNeg = false, anyPos = false;
    for (int k = 0; k < 4; ++k) {
        const TPoint2& a = Q[k];
        const TPoint2& b = Q[(k + 1) % 4];
        const double cross = double(b.X - a.X) * double(P.Y - a.Y) - double(b.Y - a.Y) * double(P.X - a.X);
        if (cross < 0) anyNeg = true;
        if (cross > 0) anyPos = true;
    }
    return !(anyNeg && anyPos);
}

}  // namespace

// ---- TSprite ----

TSprite::TSprite(TSpriteEngine* AEngine) : Engine(AEngine) {
    if (Engine) Engine->Add(this);
}

TSprite::~TSprite() {
    if (!Engine) return;
    Engine->Remove(this);
    // A queued sprite may be deleted directly, so its entry must go too or the engine would delete
    // it again. The search runs from the back because the engine frees from there, and
    // next(it).base() turns the reverse iterator into a forward one to the same element.
    auto& d = Engine->DeadList;
    auto it = std::find(d.rbegin(), d.rend(), this);
    if (it != d.rend()) d.erase(std::next(it).base());
}

void TSprite::SetZ(int32_t Value) {
    if (Value == Z) return;
    Z = Value;
    if (Engine) {
        // Remove searches by pointer and so works although Z has already changed; Add needs the
        // new Z to find the place. The sprite lands ahead of others of equal depth.
        Engine->Remove(this);
        Engine->Add(this);
    }
}

void TSprite::Assign(const TSprite& Source) {
    if (&Source == this) return;
    // Copies only the plain base fields. Z lies outside them because a raw copy would leave the
    // list unsorted.
    static_cast<TSpriteFields&>(*this) = static_cast<const TSpriteFields&>(Source);
    SetZ(Source.Z);
}

bool TSprite::shapesMeet(const TSprite& O) const {
    // This sprite's CollideMode alone picks the test; the other's mode is not consulted, so
    // swapping the two can change the answer.
    switch (CollideMode) {
        case 0: {
            // The sum is taken in 64 bits so that two large radii cannot overflow. Touching
            // circles do not meet: radii 5 and 5 with centres 10 apart compare 100 > 100.
            const int64_t r = int64_t(CollideRadius) + int64_t(O.CollideRadius);
            const double dx = double(CollidePos.X) - double(O.CollidePos.X);
            const double dy = double(CollidePos.Y) - double(O.CollidePos.Y);
            return double(r * r) > dx * dx + dy * dy;
        }
        case 1:
            return CollideRect.Left < O.CollideRect.Right && O.CollideRect.Left < CollideRect.Right &&
                   CollideRect.Top < O.CollideRect.Bottom && O.CollideRect.Top < CollideRect.Bottom;
        case 2:
            for (const TPoint2& p : O.CollideQuad)
                if (pointInQuadInclusive(p, CollideQuad)) return true;
            return false;
        default:
            return false;
    }
}

void TSprite::CollisionTest(TSprite* Other) {
    // Cleared first, so the flag reflects just the latest test, even one that returns early. Only
    // this sprite's flag is written, not Other's.
    Collisioned = false;
    if (!Other || !CanCollision || !Other->CanCollision || IsDead || Other->IsDead) return;
    Collisioned = shapesMeet(*Other);
}

void TSprite::Collision(TSprite* Other) {
    CollisionTest(Other);
    if (Collisioned) {
        // CollisionTest leaves the flag false for a null Other, so Other can be used here. Both
        // sides are told, this one first.
        OnCollision(Other);
        Other->OnCollision(this);
    }
}

void TSprite::CollideWithAll() {
    if (!Engine) return;
    // Counts down, and Items gives nullptr past the end, so a handler that shrinks the list cannot
    // cause a read out of bounds.
    for (int i = Engine->Count() - 1; i >= 0; --i) {
        TSprite* s = Engine->Items(i);
        if (s && s != this) Collision(s);
    }
}

void TSprite::Dead() {
    // Queues a sprite once only; the destructor takes out a single entry, so a duplicate would be
    // left dangling.
    if (IsDead) return;
    IsDead = true;
    if (Engine) Engine->DeadList.push_back(this);
}

void TSprite::OnCollision(TSprite*) {}
void TSprite::DoMove(float) {}

std::string TSprite::PictureKey() const {
    switch (ImageNameMode) {
        // ImageName "walk" with ImageIndex 3 gives the key "walk3".
        case 0: return ImageName + std::to_string(ImageIndex);
        case 1: return ImageName;
        default: return std::string();
    }
}

TGfxImage* TSprite::Picture() const {
    if (!Engine || !Engine->Images) return nullptr;
    const std::string key = PictureKey();
    return key.empty() ? nullptr : Engine->Images->Image(key);
}

TPoint TSprite::namedSize(bool VisibleSize) const {
    const TGfxImage* img = (Engine && Engine->Images) ? Engine->Images->Image(ImageName) : nullptr;
    if (!img) return TPoint{0, 0};
    return VisibleSize ? img->VisibleSize : img->PatternSize;
}

int32_t TSprite::VisibleWidth() const { return namedSize(true).X; }
int32_t TSprite::VisibleHeight() const { return namedSize(true).Y; }
int32_t TSprite::PatternWidth() const { return namedSize(false).X; }
int32_t TSprite::PatternHeight() const { return namedSize(false).Y; }

void TSprite::DoDraw() {
    if (!Visible || !Engine || !Engine->Canvas) return;
    TGfxImage* img = Picture();
    if (!img) return;
    TGfxCanvas& c = *Engine->Canvas;
    const float pw = float(img->PatternSize.X), ph = float(img->PatternSize.Y);
    const float wx = Engine->WorldX, wy = Engine->WorldY;
    const float zx = Engine->ZoomX, zy = Engine->ZoomY;
    const TRect& va = VisibleArea;
    // Only the low byte of each channel is kept, so 256 becomes 0.
    const uint8_t r = uint8_t(Red), g = uint8_t(Green), b = uint8_t(Blue), a = uint8_t(Alpha);

    // The area moves with the world position and is compared with X, Y and the unscaled pattern
    // size. With Left -100, WorldX 500 and a pattern 64 wide, X must exceed 336.
    if (DrawMode != 5 && va.Left + wx < X + pw && va.Right + wx > X && va.Top + wy < Y + ph && va.Bottom + wy > Y) {
        const float px = truncPos(X + DrawOffsetX + OffsetX - wx);
        const float py = truncPos(Y + DrawOffsetY + OffsetY - wy);
        auto corner = [&](float qx, float qy) {
            return TPoint2{truncPos(qx + DrawOffsetX + OffsetX - wx), truncPos(qy + DrawOffsetY + OffsetY - wy)};
        };
        // Quad corners are world positions of their own: X and Y do not shift them, though the
        // test above still uses X and Y.
        auto quad = [&] {
            return TPoint4{corner(QuadX1, QuadY1), corner(QuadX2, QuadY2), corner(QuadX3, QuadY3),
                           corner(QuadX4, QuadY4)};
        };
        const int origin = Centred ? 1 : 0;
        switch (DrawMode) {
            case 0:
                c.DrawEx(img, PatternIndex, px, py, ScaleX, ScaleY, origin, MirrorX, FlipY, r, g, b, a, DrawFx);
                break;
            case 1:
                c.DrawRotEx(img, PatternIndex, px, py, Angle, ScaleX, ScaleY, MirrorX, FlipY,
                            ::Color4(PackColor(r, g, b, a)), DrawFx);
                break;
            case 2:
                c.DrawExColors(img, PatternIndex, px, py, ScaleX, ScaleY, origin, MirrorX, FlipY,
                               TColor4{Color1, Color2, Color3, Color4}, DrawFx);
                break;
            case 3:
                c.DrawQuad(img, PatternIndex, quad(), MirrorX, FlipY, ::Color4(PackColor(r, g, b, a)), DrawFx);
                break;
            case 4:
                c.DrawQuad(img, PatternIndex, quad(), MirrorX, FlipY, TColor4{Color1, Color2, Color3, Color4},
                           DrawFx);
                break;
            default:
                break;
        }
        return;
    }
    // Zoomed mode, and the second chance of every other mode outside the plain test.
    if (va.Left + wx < (X + pw) * zx && va.Right + wx > X * zx && va.Top + wy < (Y + ph) * zy &&
        va.Bottom + wy > Y * zy) {
        // The position is zoomed before the world offset is taken off: X 300 at zoom 2 with WorldX
        // 100 lands at 500. At zoom 1 this test equals the plain one, so a sprite that failed
        // there stays undrawn.
        c.DrawEx(img, PatternIndex, truncPos((X + DrawOffsetX + OffsetX) * zx - wx),
                 truncPos((Y + DrawOffsetY + OffsetY) * zy - wy), ScaleX * zx, ScaleY * zy, 0, MirrorX, FlipY, r, g, b,
                 a, DrawFx);
    }
}

// ---- TAnimatedSprite ----

TAnimatedSprite::TAnimatedSprite(TSpriteEngine* AEngine) : TSprite(AEngine) {}

void TAnimatedSprite::Assign(const TSprite& Source) {
    if (auto* s = dynamic_cast<const TAnimatedSprite*>(&Source)) {
        DoAnimate = s->DoAnimate;
        // Goes through the setter so that AnimPos jumps to a start that differs. The play mode and
        // the end flags are not copied.
        SetAnimStart(s->AnimStart);
        AnimCount = s->AnimCount;
        AnimSpeed = s->AnimSpeed;
        AnimLooped = s->AnimLooped;
    }
    TSprite::Assign(Source);
}

void TAnimatedSprite::SetAnim(const std::string& AImageName, int32_t AAnimStart, int32_t AAnimCount,
                              float AAnimSpeed, bool AAnimLooped, bool AMirrorX, bool ADoAnimate, uint8_t PlayMode) {
    SetImageName(AImageName);
    // Written directly, so AnimPos keeps its value; SetAnimStart moves it, but only when given a
    // different start.
    AnimStart = AAnimStart;
    AnimCount = AAnimCount;
    AnimSpeed = AAnimSpeed;
    AnimLooped = AAnimLooped;
    MirrorX = AMirrorX;
    DoAnimate = ADoAnimate;
    AnimPlayMode = PlayMode;
}

void TAnimatedSprite::SetAnimSimple(const std::string& AImageName, int32_t AAnimStart, int32_t AAnimCount,
                                    float AAnimSpeed, bool AAnimLooped, uint8_t PlayMode) {
    SetImageName(AImageName);
    AnimStart = AAnimStart;
    AnimCount = AAnimCount;
    AnimSpeed = AAnimSpeed;
    AnimLooped = AAnimLooped;
    AnimPlayMode = PlayMode;
}

void TAnimatedSprite::SetAnimStart(int32_t Value) {
    if (Value == AnimStart) return;
    AnimStart = Value;
    AnimPos = float(Value);
}

void TAnimatedSprite::DoMove(float DeltaTime) {
    if (!Moved || !DoAnimate) return;
    // One past the last pattern: start 0 and count 4 give 4.
    const int32_t end = AnimStart + AnimCount;
    switch (AnimPlayMode) {
        case 0:
            AnimPos += AnimSpeed * DeltaTime;
            if (AnimPos > float(end)) {
                // Set only when the position overshoots by less than one pattern: with end 4, 4.2
                // sets it and 5.1 does not.
                if (safe_trunc(AnimPos) == end) AnimEnded = true;
                if (AnimLooped) {
                    AnimPos = float(AnimStart);
                } else {
                    AnimPos = float(end - 1);
                    DoAnimate = false;
                }
            }
            break;
        case 1:
            AnimPos -= AnimSpeed * DeltaTime;
            if (AnimPos < float(AnimStart)) {
                if (AnimLooped) {
                    // Wraps to the last pattern: with start 0 and count 4, -0.3 becomes 3.
                    AnimPos = float(end - 1);
                } else {
                    AnimPos = float(AnimStart);
                    DoAnimate = false;
                }
            }
            break;
        case 2:
            AnimPos += AnimSpeed * DeltaTime;
            if (AnimLooped) {
                if (AnimPos > float(end - 1) || AnimPos < float(AnimStart)) AnimSpeed = -AnimSpeed;
            } else {
                if (AnimPos > float(end) || AnimPos < float(AnimStart)) AnimSpeed = -AnimSpeed;
                const int32_t shown = safe_trunc(AnimPos);
                if (shown == end) AnimReachedEnd = true;
                // The start counts only after the end has been seen, since the run normally begins
                // there. With start 0 and count 4, showing 4 and later 0 again completes the round
                // trip and stops it.
                if (shown == AnimStart && AnimReachedEnd) AnimReachedStart = true;
                if (AnimReachedEnd && AnimReachedStart) {
                    DoAnimate = false;
                    AnimReachedEnd = false;
                    AnimReachedStart = false;
                }
            }
            break;
        default:
            break;
    }
    // Both indexes are set, so the frame shows whether PictureKey uses ImageIndex or not. This
    // also runs on the step that stops the animation.
    PatternIndex = safe_trunc(AnimPos);
    ImageIndex = safe_trunc(AnimPos);
}

// ---- TSpriteEngine ----

TSpriteEngine::TSpriteEngine() = default;

TSpriteEngine::~TSpriteEngine() {
    while (!List.empty()) delete List.back();
}

void TSpriteEngine::Add(TSprite* Sprite) {
    // Binary search for the first sprite whose Z is not below the new one. Adding 3 to depths 1,
    // 3, 3, 5 ends with lo at 1, ahead of both equals. The difference is taken in 64 bits so that
    // extreme depths cannot overflow.
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (int64_t(List[std::size_t(mid)]->Z) - int64_t(Sprite->Z) < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    List.insert(List.begin() + lo, Sprite);
}

void TSpriteEngine::Remove(TSprite* Sprite) {
    auto it = std::find(List.begin(), List.end(), Sprite);
    if (it != List.end()) List.erase(it);
}

void TSpriteEngine::Move(float DeltaTime) {
    // The starting size caps the pass, so sprites that create others cannot prolong it without
    // end.
    const std::size_t n = List.size();
    for (std::size_t i = 0; i < n && i < List.size(); ++i) List[i]->DoMove(DeltaTime);
}

void TSpriteEngine::Draw() {
    const std::size_t n = List.size();
    for (std::size_t i = 0; i < n && i < List.size(); ++i) List[i]->DoDraw();
}

void TSpriteEngine::Collision() {
    const std::size_t n = List.size();
    for (std::size_t i = 0; i < n && i < List.size(); ++i) {
        const std::size_t m = List.size();
        // Starting at i + 1 tests each pair once, with the earlier sprite's shape deciding. The
        // pointers are read afresh each time because a handler may have changed the list.
        for (std::size_t j = i + 1; j < m && j < List.size(); ++j) {
            TSprite* a = List[i];
            TSprite* b = List[j];
            if (a->CanCollision && b->CanCollision) a->Collision(b);
        }
    }
}

// Call it between passes, since it frees sprites that a running pass could still be using.
void TSpriteEngine::Dead() {
    while (!DeadList.empty()) delete DeadList.back();
}

TSprite* TSpriteEngine::Items(int Index) const {
    return (Index >= 0 && Index < Count()) ? List[std::size_t(Index)] : nullptr;
}
