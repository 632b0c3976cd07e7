/*
 * Covers the path of a particle record from named fields through its 136 bytes to the definition
 * read back. The first tests set fields by name and look at raw offsets or at refused values. The
 * later ones write a record and read it again, where a short one is filled with zeros and extreme
 * values are brought within limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ParticleRecord.h"

namespace {

// Copying the bytes avoids an unaligned read. The offset must leave four bytes before the end.
uint32_t u32At(const std::vector<uint8_t>& b, std::size_t off) {
    uint32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
float f32At(const std::vector<uint8_t>& b, std::size_t off) {
    float v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

}  // namespace

TEST(ParticleRecord, FieldsLandAtTheirOffsets) {
    ParticleRecordSource r;
    struct Case {
        const char* Name;
        double Value;
        std::size_t Offset;
        bool Real;
    };
    // Real tells whether the four bytes at Offset are compared as a float or as an integer.
    const Case cases[] = {
        {"FrameStart", 2, 0, false},       {"FrameEnd", -1, 4, false},      {"BlendFx", 0x504, 12, false},
        {"Emission", 300, 16, false},      {"SystemLife", 0.5, 20, true},   {"Direction", 3.25, 32, true},
        {"SpeedMin", 12, 44, true},        {"TangentialAccelMax", -4, 72, true},
        {"SizeEnd2", 0.125, 84, true},     {"SpinVar", 0.75, 104, true},    {"ColorEnd2", 0x80FF0010, 116, false},
        {"AlphaVar", 0.5, 124, true},      {"PhaseFraction", 0.25, 128, true},
    };
    for (const Case& c : cases) ASSERT_TRUE(SetParticleField(r, c.Name, c.Value)) << c.Name;
    // Any value but zero turns the flag on: 7 goes in here and byte 40 is expected to be 1.
    ASSERT_TRUE(SetParticleField(r, "Relative", 7));
    ASSERT_TRUE(SetParticleField(r, "DrawNewestFirst", 1));
    ASSERT_TRUE(SetParticleField(r, "ColorStart.R", 0x11));
    ASSERT_TRUE(SetParticleField(r, "ColorStart.A", 0xEE));

    const std::vector<uint8_t> b = WriteParticleRecord(r);
    ASSERT_EQ(b.size(), 136u);
    for (const Case& c : cases) {
        if (c.Real)
            EXPECT_EQ(f32At(b, c.Offset), float(c.Value)) << c.Name;
        else
            EXPECT_EQ(u32At(b, c.Offset), uint32_t(int64_t(c.Value))) << c.Name;
    }
    EXPECT_EQ(b[40], 1);
    EXPECT_EQ(b[132], 1);
    // Red is the lowest byte and alpha the highest. The two channels that were not set stay zero.
    EXPECT_EQ(u32At(b, 108), 0xEE000011u);
    EXPECT_EQ(u32At(b, 8), 0u);  // reserved
}

TEST(ParticleRecord, RejectsUnknownNamesAndBadValues) {
    ParticleRecordSource r;
    EXPECT_FALSE(SetParticleField(r, "Gravity", 1));
    EXPECT_FALSE(SetParticleField(r, "emission", 1));  // names are exact
    EXPECT_FALSE(SetParticleField(r, "Emission", 1.5));
    EXPECT_FALSE(SetParticleField(r, "ColorEnd.X", 1));
    EXPECT_FALSE(SetParticleField(r, "ColorEnd.G", 256));
    EXPECT_FALSE(SetParticleField(r, "LifeMin", std::nan("")));
    // A refused call must leave the record untouched, so after all six it still writes the same
    // bytes as a new one.
    EXPECT_EQ(WriteParticleRecord(r), WriteParticleRecord(ParticleRecordSource{}));
}

TEST(ParticleRecord, ShortRecordReadsZeroFilled) {
    ParticleRecordSource r;
    r.Emission = 50;
    r.PhaseFraction = 0.5f;
    std::vector<uint8_t> b = WriteParticleRecord(r);
    // Twenty bytes just reach the end of Emission, at offsets 16 to 19. PhaseFraction lies at 128,
    // beyond the part given, and reads as zero although the full record holds 0.5.
    TParticleDefinition d = TParticleDefinition::FromBytes(b.data(), 20);
    EXPECT_EQ(d.Emission, 50);
    EXPECT_EQ(d.PhaseFraction, 0.0f);
    EXPECT_EQ(TParticleDefinition::FromBytes(b.data(), b.size()).PhaseFraction, 0.5f);
}

// A record cannot ask for more than a few times what the game's own effects
// use: counts at their maximum, or no numbers at all, are kept within bounds;
// the game's own values pass unchanged.
TEST(ParticleRecord, ReadValuesAreKeptWithinBounds) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    const struct {
        int32_t Emission;
        float SystemLife, Life, Size, Var;
        int32_t WantEmission;
        float WantLife, WantSize, WantVar;
    } cases[] = {
        {50, 100000, 1.6f, 0.9f, 0.3f, 50, 1.6f, 0.9f, 0.3f},        // the waterfall
        {2000, 0.02f, 0.6f, 0.8f, 0.3f, 2000, 0.6f, 0.8f, 0.3f},     // a burst
        {INT32_MAX, 0.02f, 3.4e38f, 3.4e38f, 3.4e38f, 8000, 6.4f, 2.7f, 1.0f},
        {INT32_MAX, 100000, 3.4e38f, 1.8f, 0.3f, 62, 6.4f, 1.8f, 0.3f},  // 400 alive at once
        {1000, nan, 2.0f, 1.0f, 0.3f, 200, 2.0f, 1.0f, 0.3f},
        {INT32_MIN, 1, -inf, -inf, -1.0f, 0, 0.0f, -2.7f, 0.0f},
        {0, 1, nan, nan, nan, 0, 0.0f, 0.0f, 0.0f},
    };
    // The limit on emission depends on the life values. For a long-lived system, 400 particles
    // alive at once over a life of 6.4 allow 62.5 a second, cut to 62, and a life of 2 allows 200.
    // The system lasting 0.02 may reach 8000 instead. A system life that is not a number is held
    // to the stricter limit, as the row with 1000 shows.
    for (const auto& c : cases) {
        ParticleRecordSource r;
        r.Emission = c.Emission;
        r.SystemLife = c.SystemLife;
        // One value fills the whole group, so each field in it is checked against the same limit.
        r.LifeMin = r.LifeMax = c.Life;
        r.SizeStart = r.SizeEnd = r.SizeEnd2 = c.Size;
        r.SizeVar = c.Var;
        r.SpeedMax = 3.4e38f;  // not a cost: kept as stored
        const std::vector<uint8_t> b = WriteParticleRecord(r);
        const TParticleDefinition d = TParticleDefinition::FromBytes(b.data(), b.size());
        SCOPED_TRACE(c.Emission);
        EXPECT_EQ(d.Emission, c.WantEmission);
        EXPECT_EQ(d.LifeMin, c.WantLife);
        EXPECT_EQ(d.LifeMax, c.WantLife);
        EXPECT_EQ(d.SizeStart, c.WantSize);
        EXPECT_EQ(d.SizeEnd, c.WantSize);
        EXPECT_EQ(d.SizeEnd2, c.WantSize);
        EXPECT_EQ(d.SizeVar, c.WantVar);
        EXPECT_EQ(d.SpeedMax, 3.4e38f);
    }
}
