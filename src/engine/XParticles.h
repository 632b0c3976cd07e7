// Particle systems and the particle manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "GfxDb.h"
#include "GfxImages.h"

class TXParticleSystem {
public:
    std::string Name;
    uint64_t Id = 0;
    void Stop(bool Kill);
    void Draw(TGfxCanvas* Canvas, int DX, int DY);
};

// A weak reference to a live system: Get() gives nullptr once the manager has dropped it.
class TParticleHandle {
public:
    TParticleHandle() = default;
    TXParticleSystem* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { id_ = 0; }
    uint64_t Id() const { return id_; }
    static TParticleHandle FromId(uint64_t Id) {
        TParticleHandle h;
        h.id_ = Id;
        return h;
    }

private:
    uint64_t id_ = 0;
};

class TXParticleManager {
public:
    TXParticleManager();
    ~TXParticleManager();

    TGfxCanvas* Canvas = nullptr;
    TGfxImage* Image = nullptr;

    int LoadAll(TGfxDb& Archive);
    TParticleHandle Spawn(const std::string& Name, TPoint2 Position);
    void Update(float DeltaTime);
    void Draw(int DX, int DY);
    int Count() const { return static_cast<int>(systems_.size()); }
    TXParticleSystem* Items(int Index) const;
    // The live system with this id, or nullptr.
    TXParticleSystem* Find(uint64_t Id) const;

private:
    std::vector<std::unique_ptr<TXParticleSystem>> systems_;
};

// The one particle manager (created at start-up).
extern TXParticleManager* ParticleManager;
