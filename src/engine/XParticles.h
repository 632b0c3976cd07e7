// Particle systems and the particle manager.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "GfxDb.h"
#include "GfxImages.h"
#include "SmoothColorUnit.h"
#include "Types.h"
#include "XObjects.h"
#include "XParticleDefinition.h"

struct TParticle {
    float Frame = 0, FrameStep = 0;
    float X = 0, Y = 0;
    float BirthOffsetX = 0, BirthOffsetY = 0;  // emitter minus particle at birth
    float VX = 0, VY = 0;
    float Gravity = 0, RadialAccel = 0, TangentialAccel = 0;
    float Spin = 0, SpinStep = 0;
    float Size = 0, SizeStep = 0;
    TSmoothColor Color, ColorStep;
    float Age = 0;
    float PhaseTime = 0;  // age at which phase 2 begins
    float Life = 0;
};

// State of the particle generator: 0 at start, never reseeded.
extern uint32_t ParticleSeed;
constexpr float ParticleAccelScale = 10.0f;
// A number between A and B, both ends included, from the particle generator.
float RandomFloat(float A, float B);

class TXParticleSystem : public TXObject {
public:
    explicit TXParticleSystem(int Capacity);
    ~TXParticleSystem() override;

    TGfxImage* Image = nullptr;
    // The live ones are the first Alive. The storage grows with the births up
    // to Capacity(), so a new system costs no large allocation.
    std::vector<TParticle> Particles;
    TParticleDefinition Definition;
    std::vector<TPoint> SpawnPoints{TPoint{0, 0}};
    float EmitAge = -1;  // seconds since Fire; -1 while not emitting
    float EmitResidue = 0;
    float PrevX = 0, PrevY = 0;
    int Alive = 0;

    // Room made at once; further storage as the particles are born.
    static constexpr int InitialStorage = 16;

    int Capacity() const { return capacity_; }
    // The most particles alive at once; storage past it is released.
    void SetCapacity(int Value);
    bool SetDefinition(const TParticleDefinition& Source);
    // Loads the first 136 bytes of a record (zero-filled when shorter); false when empty.
    bool LoadFromBytes(const std::vector<uint8_t>& Data);
    // False when the record cannot be read; the definition then stays as it was.
    bool LoadFromArchive(TGfxDb& Archive, const std::string& Key);
    int AddSpawnPoint(TPoint Offset);
    void Fire();
    void Stop(bool KillParticles);
    void MoveBy(TPoint2 Delta, bool MoveParticles);
    void MoveTo(TPoint2 Point, bool MoveParticles);
    void Update(float DeltaTime) override;
    virtual void Draw(TGfxCanvas* Canvas, int DX, int DY);

    bool Emitting() const { return EmitAge >= 0; }

private:
    void birth();
    // Makes storage for Count live particles (at most the capacity).
    void reserveLive(int Count);

    int capacity_ = 0;
};

// A weak reference to a system held by the manager: Get() gives nullptr once
// the manager has dropped the system (or for a failed spawn).
class TParticleHandle {
public:
    TParticleHandle() = default;
    explicit TParticleHandle(const std::shared_ptr<TXParticleSystem>& System) : system_(System) {}
    TXParticleSystem* Get() const { return system_.lock().get(); }
    explicit operator bool() const { return !system_.expired(); }
    void Reset() { system_.reset(); }

private:
    std::weak_ptr<TXParticleSystem> system_;
};

class TXParticleManager {
public:
    static constexpr int MaxSystems = 100;
    static constexpr int SystemCapacity = 5000;

    TXParticleManager();
    ~TXParticleManager();
    TXParticleManager(const TXParticleManager&) = delete;
    TXParticleManager& operator=(const TXParticleManager&) = delete;

    TGfxCanvas* Canvas = nullptr;
    TGfxImage* Image = nullptr;
    std::vector<TParticleDefinition> Definitions;
    std::vector<std::string> DefinitionNames;  // lower-cased, at most 255 characters

    void Clear();
    int AddDefinition(const TParticleDefinition& Definition, const std::string& Name);
    int LoadDefinition(TGfxDb& Archive, const std::string& Key);
    int LoadAll(TGfxDb& Archive);
    int IndexOf(const std::string& Name) const;
    TParticleHandle Spawn(const std::string& Name, TPoint2 Position);
    TParticleHandle SpawnByIndex(int Index, TPoint2 Position);
    TParticleHandle SpawnFromDefinition(const TParticleDefinition& Definition, TGfxImage* Image, TPoint2 Position);
    void Update(float DeltaTime);
    void Draw(int DX, int DY);
    int Count() const { return count_; }
    TXParticleSystem* Items(int Index) const;

private:
    std::array<std::shared_ptr<TXParticleSystem>, MaxSystems> systems_;
    int count_ = 0;
};

// The one particle manager (created at start-up).
extern TXParticleManager* ParticleManager;
