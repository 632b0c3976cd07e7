// The 136-byte particle definition record, as stored in the archive under a
// ".pss" key: little-endian, signed 32-bit integers, single-precision reals,
// angles in radians, sizes as scale factors, times in seconds.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct TParticleDefinition {
    int32_t FrameStart = 0;       // first pattern of the particle picture
    int32_t FrameEnd = 0;         // last pattern; negative or equal to FrameStart: no pattern animation
    int32_t Reserved0 = 0;
    int32_t BlendFx = 0;          // canvas drawing effect of every particle
    int32_t Emission = 0;         // particles per second
    float SystemLife = 0;         // seconds of emission after Fire; <= 0 never emits
    float LifeMin = 0;
    float LifeMax = 0;
    float Direction = 0;          // 0 sends particles down (+Y), a quarter turn right (+X)
    float Spread = 0;             // width of the random angle range centred on Direction
    uint8_t Relative = 0;         // non-zero adds the emitter's own movement direction
    uint8_t Reserved1[3] = {0, 0, 0};
    float SpeedMin = 0;           // pixels per second
    float SpeedMax = 0;
    float GravityMin = 0;         // units of 10 px/s^2
    float GravityMax = 0;
    float RadialAccelMin = 0;
    float RadialAccelMax = 0;
    float TangentialAccelMin = 0;
    float TangentialAccelMax = 0;
    float SizeStart = 0;
    float SizeEnd = 0;            // scale at the end of phase 1
    float SizeEnd2 = 0;           // scale at the end of life
    float SizeVar = 0;
    float SpinStart = 0;
    float SpinEnd = 0;
    float SpinEnd2 = 0;
    float SpinVar = 0;
    uint32_t ColorStart = 0;      // byte 0 red, 1 green, 2 blue, 3 alpha
    uint32_t ColorEnd = 0;
    uint32_t ColorEnd2 = 0;
    float ColorVar = 0;
    float AlphaVar = 0;
    float PhaseFraction = 0;      // share of a particle's life spent in phase 1
    uint8_t DrawNewestFirst = 0;
    uint8_t Reserved2[3] = {0, 0, 0};

    static constexpr std::size_t RecordSize = 136;

    // What a record may ask for, so that no record makes a frame costly (the
    // cap of particles per system stays as it is): four times the emission
    // and life and one and a half times the size the game's own effects use,
    // and at most five times the particles its busiest effect keeps alive at
    // once (emission times the shorter of emission time and life: 80 for the
    // waterfall).
    static constexpr int32_t MaxEmission = 8000;
    static constexpr float MaxLife = 6.4f;
    static constexpr float MaxSize = 2.7f;
    static constexpr float MaxAlive = 400;

    // The first 136 bytes of Data, kept within the bounds above; a shorter
    // record leaves the rest zero.
    static TParticleDefinition FromBytes(const uint8_t* Data, std::size_t Size) {
        TParticleDefinition d;
        uint8_t raw[RecordSize] = {};
        if (Data && Size > 0) std::memcpy(raw, Data, Size < RecordSize ? Size : RecordSize);
        std::memcpy(&d, raw, RecordSize);
        d.Bound();
        return d;
    }
    // A value that is no number asks for nothing.
    void Bound() {
        auto keep = [](float& V, float Lo, float Hi) { V = V != V ? 0.0f : V < Lo ? Lo : V > Hi ? Hi : V; };
        Emission = Emission < 0 ? 0 : Emission > MaxEmission ? MaxEmission : Emission;
        keep(LifeMin, 0, MaxLife);
        keep(LifeMax, 0, MaxLife);
        for (float* size : {&SizeStart, &SizeEnd, &SizeEnd2}) keep(*size, -MaxSize, MaxSize);
        keep(SizeVar, 0, 1);
        const float life = LifeMin > LifeMax ? LifeMin : LifeMax;
        const float span = SystemLife < life ? SystemLife : life;  // NaN: the life
        if (span > 0 && float(Emission) * span > MaxAlive) Emission = int32_t(MaxAlive / span);
    }
    std::vector<uint8_t> ToBytes() const {
        std::vector<uint8_t> out(RecordSize);
        std::memcpy(out.data(), this, RecordSize);
        return out;
    }
};

static_assert(std::endian::native == std::endian::little, "the record is read in place");
static_assert(sizeof(TParticleDefinition) == TParticleDefinition::RecordSize);
static_assert(offsetof(TParticleDefinition, Relative) == 40);
static_assert(offsetof(TParticleDefinition, SpeedMin) == 44);
static_assert(offsetof(TParticleDefinition, ColorStart) == 108);
static_assert(offsetof(TParticleDefinition, PhaseFraction) == 128);
static_assert(offsetof(TParticleDefinition, DrawNewestFirst) == 132);
