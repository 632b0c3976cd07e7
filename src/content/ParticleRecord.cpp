/*
 * Sets particle fields by name and writes the definition out. Tables pair each name with a pointer
 * to member, so SetParticleField searches them in turn and applies the range rule of the matching
 * kind. A refused name or value returns false and leaves the record as it was. WriteParticleRecord
 * works on a copy and needs no earlier call.
 */
#include "ParticleRecord.h"

#include <cmath>
#include <cstring>

namespace {

// Guards the casts below: converting a double outside the target type's range is undefined.
// Fractions are refused, not rounded.
bool wholeIn(double v, double lo, double hi) { return std::floor(v) == v && v >= lo && v <= hi; }

struct RealField {
    const char* Name;
    float TParticleDefinition::*Field;
};
struct IntField {
    const char* Name;
    int32_t TParticleDefinition::*Field;
};
struct FlagField {
    const char* Name;
    uint8_t TParticleDefinition::*Field;
};
struct ColorField {
    const char* Name;
    uint32_t TParticleDefinition::*Field;
};

using D = TParticleDefinition;
// A new float field can be set by name once it has a row here; names are matched exactly,
// including case.
constexpr RealField kReals[] = {
    {"SystemLife", &D::SystemLife},
    {"LifeMin", &D::LifeMin},
    {"LifeMax", &D::LifeMax},
    {"Direction", &D::Direction},
    {"Spread", &D::Spread},
    {"SpeedMin", &D::SpeedMin},
    {"SpeedMax", &D::SpeedMax},
    {"GravityMin", &D::GravityMin},
    {"GravityMax", &D::GravityMax},
    {"RadialAccelMin", &D::RadialAccelMin},
    {"RadialAccelMax", &D::RadialAccelMax},
    {"TangentialAccelMin", &D::TangentialAccelMin},
    {"TangentialAccelMax", &D::TangentialAccelMax},
    {"SizeStart", &D::SizeStart},
    {"SizeEnd", &D::SizeEnd},
    {"SizeEnd2", &D::SizeEnd2},
    {"SizeVar", &D::SizeVar},
    {"SpinStart", &D::SpinStart},
    {"SpinEnd", &D::SpinEnd},
    {"SpinEnd2", &D::SpinEnd2},
    {"SpinVar", &D::SpinVar},
    {"ColorVar", &D::ColorVar},
    {"AlphaVar", &D::AlphaVar},
    {"PhaseFraction", &D::PhaseFraction},
};
constexpr IntField kInts[] = {
    {"FrameStart", &D::FrameStart},
    {"FrameEnd", &D::FrameEnd},
    {"BlendFx", &D::BlendFx},
    {"Emission", &D::Emission},
};
constexpr FlagField kFlags[] = {{"Relative", &D::Relative}, {"DrawNewestFirst", &D::DrawNewestFirst}};
constexpr ColorField kColors[] = {
    {"ColorStart", &D::ColorStart}, {"ColorEnd", &D::ColorEnd}, {"ColorEnd2", &D::ColorEnd2}};

}  // namespace

bool SetParticleField(ParticleRecordSource& R, const std::string& Name, double Value) {
    if (!std::isfinite(Value)) return false;
    for (const auto& f : kReals)
        if (Name == f.Name) {
            // The limit is the largest finite float, so the cast cannot overflow.
            if (std::fabs(Value) > 3.4028234663852886e38) return false;
            R.*f.Field = static_cast<float>(Value);
            return true;
        }
    for (const auto& f : kInts)
        if (Name == f.Name) {
            if (!wholeIn(Value, -2147483648.0, 2147483647.0)) return false;
            R.*f.Field = static_cast<int32_t>(Value);
            return true;
        }
    for (const auto& f : kFlags)
        if (Name == f.Name) {
            // Any whole number is accepted and stored as 0 or 1: 2 becomes 1, while 0.5 is
            // refused.
            if (!wholeIn(Value, -2147483648.0, 2147483647.0)) return false;
            R.*f.Field = Value != 0 ? 1 : 0;
            return true;
        }
    for (const auto& f : kColors) {
        const std::string base = f.Name;
        if (Name == base) {
            if (!wholeIn(Value, 0.0, 4294967295.0)) return false;
            R.*f.Field = static_cast<uint32_t>(Value);
            return true;
        }
        // Accepts a colour name plus a dot and one letter. The exact length keeps "ColorEnd2.R",
        // 11 characters, from matching "ColorEnd", which needs 10.
        if (Name.size() == base.size() + 2 && Name.compare(0, base.size(), base) == 0 && Name[base.size()] == '.') {
            static const char kChannels[] = "RGBA";
            const char* c = std::strchr(kChannels, Name.back());
            // strchr also finds the terminating zero, so the *c test refuses a name whose last
            // character is a zero byte.
            if (!c || !*c || !wholeIn(Value, 0.0, 255.0)) return false;
            // R is the lowest byte and A the highest. Setting "ColorStart.G" to 128 gives shift 8,
            // clears bits 8 to 15 and puts in 0x8000; the other channels keep their values.
            const int shift = int(c - kChannels) * 8;
            uint32_t& v = R.*f.Field;
            v = (v & ~(0xFFu << shift)) | (uint32_t(Value) << shift);
            return true;
        }
    }
    return false;
}

std::vector<uint8_t> WriteParticleRecord(const ParticleRecordSource& R) {
    // The reserved fields are cleared in the copy, so whatever they hold in the source never
    // reaches the record and the caller's object stays unchanged.
    TParticleDefinition d = R;
    d.Reserved0 = 0;
    std::memset(d.Reserved1, 0, sizeof d.Reserved1);
    std::memset(d.Reserved2, 0, sizeof d.Reserved2);
    return d.ToBytes();
}
