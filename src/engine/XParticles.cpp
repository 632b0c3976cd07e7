/*
 * Simulates short-lived particle effects and keeps the list of running ones. The manager finds a
 * definition by name, copies it into a new system at a position, fires it and hands back a weak
 * handle; its update drives the systems and drops one that has stopped emitting and has no live
 * particle. A system's update advances the emission clock, moves the survivors, then adds births
 * along the emitter's last movement. Live particles sit packed at the front of the storage, oldest
 * first. One random state serves the systems together.
 */
#include "XParticles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Random.h"
#include "Vectors2.h"

TXParticleManager* ParticleManager = nullptr;
uint32_t ParticleSeed = 0;

float RandomFloat(float A, float B) {
    // The 32-bit state wraps on overflow and its upper 16 bits give a fraction from 0 to 1 in
    // steps of 1/65535. From state 0 the first call has 2531011 >> 16 = 38, so RandomFloat(0, 1)
    // returns about 0.00058.
    ParticleSeed = ParticleSeed * 214013u + 2531011u;
    const double lo = std::min(A, B), hi = std::max(A, B);
    return static_cast<float>(lo + (hi - lo) * double(ParticleSeed >> 16) / 65535.0);
}

namespace {

// A step toward a target over Time; a zero time gives no step.
float stepOver(float Delta, float Time) { return Time != 0 ? Delta / Time : 0.0f; }

}  // namespace

// ---- TXParticleSystem ----

TXParticleSystem::TXParticleSystem(int ACapacity) { SetCapacity(ACapacity); }

TXParticleSystem::~TXParticleSystem() {
    Stop(true);
    Image = nullptr;
    SpawnPoints.clear();
}

void TXParticleSystem::SetCapacity(int Value) {
    if (Value < 0) Value = 0;
    capacity_ = Value;
    if (Particles.size() > std::size_t(Value)) {
        Particles.resize(std::size_t(Value));
        Particles.shrink_to_fit();
    }
    reserveLive(std::min(Value, InitialStorage));
    if (Alive > Value) Alive = Value;
}

void TXParticleSystem::reserveLive(int Count) {
    const std::size_t n = std::size_t(std::min(Count, capacity_));
    if (n <= Particles.size()) return;
    // Doubling keeps the copies few while a system fills up.
    Particles.reserve(std::min(std::size_t(capacity_), std::max(n, 2 * Particles.size())));
    Particles.resize(n);
}

bool TXParticleSystem::SetDefinition(const TParticleDefinition& Source) {
    Definition = Source;
    return true;
}

bool TXParticleSystem::LoadFromBytes(const std::vector<uint8_t>& Data) {
    Definition = TParticleDefinition::FromBytes(Data.data(), Data.size());
    return !Data.empty();
}

bool TXParticleSystem::LoadFromArchive(TGfxDb& Archive, const std::string& Key) {
    std::vector<uint8_t> data;
    if (!Archive.ReadRecord(Key, data)) return false;
    return LoadFromBytes(data);
}

int TXParticleSystem::AddSpawnPoint(TPoint Offset) {
    SpawnPoints.push_back(Offset);
    return static_cast<int>(SpawnPoints.size()) - 1;
}

void TXParticleSystem::Fire() {
    if (SpawnPoints.empty()) return;
    // A definition without a positive SystemLife does not emit, so the manager drops a fresh
    // system with it at the next update.
    EmitAge = Definition.SystemLife > 0 ? 0.0f : -1.0f;
}

void TXParticleSystem::Stop(bool KillParticles) {
    EmitAge = -1;
    if (KillParticles) Alive = 0;
}

// Sets the stretch from PrevX to X over which birth() spreads new particles. Carried along with
// its particles, or moved at rest, the emitter adds nothing to it. While emitting, PrevX keeps the
// old place: a move from 10 to 15 puts births between 10 and 15 until Update() closes the gap.
void TXParticleSystem::MoveBy(TPoint2 Delta, bool MoveParticles) {
    if (MoveParticles) {
        for (int i = 0; i < Alive; ++i) {
            Particles[std::size_t(i)].X += Delta.X;
            Particles[std::size_t(i)].Y += Delta.Y;
        }
        PrevX += Delta.X;
        PrevY += Delta.Y;
    } else if (!Emitting()) {
        PrevX = X + Delta.X;
        PrevY = Y + Delta.Y;
    } else {
        PrevX = X;
        PrevY = Y;
    }
    X += Delta.X;
    Y += Delta.Y;
}

void TXParticleSystem::MoveTo(TPoint2 Point, bool MoveParticles) {
    MoveBy(TPoint2{Point.X - X, Point.Y - Y}, MoveParticles);
}

void TXParticleSystem::birth() {
    if (Alive >= Capacity() || SpawnPoints.empty()) return;
    // Must precede the reference below, since growing the vector may move its elements.
    reserveLive(Alive + 1);
    const TParticleDefinition& d = Definition;
    TParticle& p = Particles[std::size_t(Alive)];
    ++Alive;

    p.Age = 0;
    p.Life = RandomFloat(d.LifeMin, d.LifeMax);
    p.PhaseTime = p.Life * d.PhaseFraction;

    const float t = RandomFloat(0, 1);
    p.X = PrevX + (X - PrevX) * t;
    p.Y = PrevY + (Y - PrevY) * t;
    const TPoint& off = SpawnPoints[std::size_t(GameRandom().Random(int32_t(SpawnPoints.size())))];
    p.X += float(off.X);
    p.Y += float(off.Y);
    p.X += RandomFloat(-1, 1);
    p.Y += RandomFloat(-1, 1);
    // Update() adds this to the emitter's position to get the centre of the radial push. With the
    // emitter at 100 and a birth at 103 the offset is -3 and the centre 97, so a positive
    // RadialAccel pushes toward +X.
    p.BirthOffsetX = X - p.X;
    p.BirthOffsetY = Y - p.Y;

    float a = d.Direction + RandomFloat(0, d.Spread) - d.Spread / 2;
    if (d.Relative) {
        const float mx = PrevX - X, my = PrevY - Y;
        if (mx != 0 || my != 0) a += std::atan2(my, mx);
    }
    const float s = RandomFloat(d.SpeedMin, d.SpeedMax);
    // Angle 0 points along +Y, the way positive gravity pulls, and a quarter turn points along +X.
    p.VX = std::sin(a) * s;
    p.VY = std::cos(a) * s;

    p.Gravity = RandomFloat(d.GravityMin, d.GravityMax);
    p.RadialAccel = RandomFloat(d.RadialAccelMin, d.RadialAccelMax);
    p.TangentialAccel = RandomFloat(d.TangentialAccelMin, d.TangentialAccelMax);

    // SizeVar is the share of the way from start to end left to chance: 1 to 3 with 0.5 gives 1 to
    // 2. The step covers the rest by PhaseTime, unless that is zero. Spin works likewise.
    p.Size = RandomFloat(d.SizeStart, d.SizeStart + (d.SizeEnd - d.SizeStart) * d.SizeVar);
    p.SizeStep = stepOver(d.SizeEnd - p.Size, p.PhaseTime);
    p.Spin = RandomFloat(d.SpinStart, d.SpinStart + (d.SpinEnd - d.SpinStart) * d.SpinVar);
    p.SpinStep = stepOver(d.SpinEnd - p.Spin, p.PhaseTime);

    p.Frame = float(d.FrameStart);
    p.FrameStep = (d.FrameEnd >= 0 && d.FrameEnd != d.FrameStart) ? stepOver(float(d.FrameEnd) - p.Frame, p.Life)
                                                                   : 0.0f;

    // One draw serves the three colour channels, so the first colour lies on the line between the
    // two given ones; alpha has its own draw.
    const float cv = RandomFloat(0, d.ColorVar);
    const float av = RandomFloat(0, d.AlphaVar);
    for (int k = 0; k < 4; ++k) {
        const float s0 = ColorByte(d.ColorStart, k), e0 = ColorByte(d.ColorEnd, k);
        p.Color[k] = s0 + (e0 - s0) * (k < 3 ? cv : av);
    }
    p.Color = SmoothColorClamp(p.Color);
    p.ColorStep = SmoothColorDelta(p.Color, d.ColorEnd, p.PhaseTime);
}

void TXParticleSystem::Update(float DeltaTime) {
    const TParticleDefinition& d = Definition;
    // 1. Emission clock.
    if (EmitAge >= 0) {
        EmitAge += DeltaTime;
        if (EmitAge >= d.SystemLife) EmitAge = -1;
    }
    // 2. Particles: survivors move down over the dead ones and keep their order.
    int removed = 0;
    for (int i = 0; i < Alive;) {
        if (removed > 0) Particles[std::size_t(i)] = Particles[std::size_t(i + removed)];
        TParticle& p = Particles[std::size_t(i)];
        p.Age += DeltaTime;
        if (p.Age >= p.Life) {
            --Alive;
            ++removed;
            // i stays, because the next survivor is copied into this slot. With A, B, C and B
            // dead, Alive drops to 2, removed is 1, and slot 1 takes C from slot 2.
            continue;
        }
        // True when this step carries the age past PhaseTime: for 0.5, from 0.48 to 0.52
        // qualifies, from 0.52 to 0.56 does not.
        const bool phaseChange = (p.Age - DeltaTime < p.PhaseTime) && (p.Age >= p.PhaseTime);

        // Radial push away from the centre point, tangential at right angles; none without a direction.
        const TVector2 r{p.X - (X + p.BirthOffsetX), p.Y - (Y + p.BirthOffsetY)};
        const float len = Vec2Length(r);
        float ax = 0, ay = 0;
        if (len >= std::numeric_limits<float>::min()) {
            const TVector2 n = Vec2Scale(r, 1.0f / len);
            ax = n.X * p.RadialAccel - n.Y * p.TangentialAccel;
            ay = n.Y * p.RadialAccel + n.X * p.TangentialAccel;
        }
        p.VX += ax * ParticleAccelScale * DeltaTime;
        p.VY += ay * ParticleAccelScale * DeltaTime + p.Gravity * ParticleAccelScale * DeltaTime;
        p.X += p.VX * DeltaTime;
        p.Y += p.VY * DeltaTime;
        p.Spin += p.SpinStep * DeltaTime;
        p.Size += p.SizeStep * DeltaTime;
        p.Frame += p.FrameStep * DeltaTime;
        if (phaseChange) {
            // Second-phase steps start from the values reached so far and spread the distance over
            // the remaining life. Colour takes its new step in this same update, spin and size
            // from the next one.
            const float rest = p.Life - p.PhaseTime;
            p.SpinStep = stepOver(d.SpinEnd2 - p.Spin, rest);
            p.SizeStep = stepOver(d.SizeEnd2 - p.Size, rest);
            p.ColorStep = SmoothColorDelta(p.Color, d.ColorEnd2, rest);
        }
        SmoothColorStepClamped(p.Color, p.ColorStep, DeltaTime);
        ++i;
    }
    // 3. Emission, with the fraction carried to the next update.
    if (EmitAge >= 0) {
        const float n = float(d.Emission) * DeltaTime + EmitResidue;
        // Rounds to nearest, so the residue may be negative. At 100 a second and updates of 0.016
        // s, 1.6 gives 2 births and leaves -0.4; the next 1.2 gives 1 and leaves 0.2.
        const float k = std::nearbyint(n);
        EmitResidue = n - k;
        const int room = Capacity() - Alive;
        int births = 0;
        // Compared as float before the conversion, since a large k would not fit an int. Births
        // beyond the room are lost, not carried over.
        if (k > 0) births = k >= float(room) ? room : int(k);
        reserveLive(Alive + births);
        for (int b = 0; b < births; ++b) birth();
    }
    // 4.
    PrevX = X;
    PrevY = Y;
}

void TXParticleSystem::Draw(TGfxCanvas* Canvas, int DX, int DY) {
    if (Alive == 0 || !Image || !Canvas) return;
    const int hw = Image->PatternSize.X / 2, hh = Image->PatternSize.Y / 2;
    const bool newestFirst = Definition.DrawNewestFirst != 0;
    for (int n = 0; n < Alive; ++n) {
        // Storage is oldest first, so counting down from Alive - 1 draws the oldest last, over the
        // others.
        const TParticle& p = Particles[std::size_t(newestFirst ? Alive - 1 - n : n)];
        const float px = float(DX) + p.X, py = float(DY) + p.Y;
        if (px + float(hw) < 0 || py + float(hh) < 0 || px - float(hw) > 800 || py - float(hh) > 600) continue;
        Canvas->DrawRot(Image, px, py, p.Spin, p.Size, SmoothColorPack(p.Color), safe_trunc(p.Frame),
                        Definition.BlendFx);
    }
}

// ---- TXParticleManager ----

TXParticleManager::TXParticleManager() = default;

TXParticleManager::~TXParticleManager() { Clear(); }

void TXParticleManager::Clear() {
    for (int i = 0; i < count_; ++i) systems_[std::size_t(i)].reset();
    count_ = 0;
    DefinitionNames.clear();
}

int TXParticleManager::AddDefinition(const TParticleDefinition& Definition, const std::string& Name) {
    Definitions.push_back(Definition);
    DefinitionNames.push_back(LowerCaseAscii(Name.substr(0, 255)));
    return static_cast<int>(Definitions.size()) - 1;
}

int TXParticleManager::LoadDefinition(TGfxDb& Archive, const std::string& Key) {
    TXParticleSystem temp(0);
    temp.LoadFromArchive(Archive, Key);
    return AddDefinition(temp.Definition, Key);
}

int TXParticleManager::LoadAll(TGfxDb& Archive) {
    if (!Archive.EnsureOpen()) return 0;
    std::vector<std::string> keys;
    for (int i = 0; i < Archive.RecordCount(); ++i) {
        std::string key = Archive.RecordKey(i);
        const std::size_t sep = key.find_last_of("/\\");
        const std::size_t dot = key.find_last_of('.');
        // A dot before the last separator belongs to a folder: "a.b/c" is passed over, "fx/c.pss"
        // goes on to the extension test.
        if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) continue;
        if (key.compare(dot, std::string::npos, ".pss") == 0) keys.push_back(std::move(key));
    }
    for (const std::string& key : keys) LoadDefinition(Archive, key);
    return static_cast<int>(keys.size());
}

int TXParticleManager::IndexOf(const std::string& Name) const {
    const std::string n = LowerCaseAscii(Name);
    for (std::size_t i = 0; i < DefinitionNames.size(); ++i)
        if (DefinitionNames[i] == n) return static_cast<int>(i);
    return -1;
}

TParticleHandle TXParticleManager::Spawn(const std::string& Name, TPoint2 Position) {
    const int i = IndexOf(Name);
    return i < 0 ? TParticleHandle() : SpawnByIndex(i, Position);
}

TParticleHandle TXParticleManager::SpawnByIndex(int Index, TPoint2 Position) {
    if (Index < 0 || Index >= static_cast<int>(Definitions.size())) return {};
    return SpawnFromDefinition(Definitions[std::size_t(Index)], Image, Position);
}

TParticleHandle TXParticleManager::SpawnFromDefinition(const TParticleDefinition& Definition, TGfxImage* AImage,
                                                       TPoint2 Position) {
    if (count_ >= MaxSystems) return {};
    auto s = std::make_shared<TXParticleSystem>(SystemCapacity);
    s->SetDefinition(Definition);
    s->Image = AImage;
    // Done before Fire(), while the system is not emitting, so that the previous position jumps
    // along. Fired first, it would spread its first births from the old position to this one.
    s->MoveTo(Position, false);
    s->Fire();
    systems_[std::size_t(count_)] = s;
    ++count_;
    return TParticleHandle(s);
}

void TXParticleManager::Update(float DeltaTime) {
    int i = 0;
    while (i <= count_ - 1) {
        TXParticleSystem* s = systems_[std::size_t(i)].get();
        s->Update(DeltaTime);
        if (!s->Emitting() && s->Alive == 0) {
            systems_[std::size_t(i)].reset();
            // The last system fills the gap, and i stays so that it is updated in this pass too.
            // With three systems and slot 0 finished, slot 2 moves to 0 and comes next.
            if (i != count_ - 1) systems_[std::size_t(i)] = std::move(systems_[std::size_t(count_ - 1)]);
            --count_;
        } else {
            ++i;
        }
    }
}

void TXParticleManager::Draw(int DX, int DY) {
    for (int i = 0; i < count_; ++i) systems_[std::size_t(i)]->Draw(Canvas, DX, DY);
}

TXParticleSystem* TXParticleManager::Items(int Index) const {
    return (Index >= 0 && Index < count_) ? systems_[std::size_t(Index)].get() : nullptr;
}
