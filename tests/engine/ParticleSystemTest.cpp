/*
 * Checks the particle system and its colour and random helpers through exact numbers. The usual
 * path is a definition from still(), a started system from fired(), then Update calls with chosen
 * steps, after which the live particles at the front of the array are read. Some tests instead
 * fill particles by hand and set Alive, which leaves births out of the result. The drawing tests
 * record canvas commands and compare those. Random state is global, so tests that depend on it set
 * it or copy it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Random.h"
#include "SmoothColorUnit.h"
#include "XParticles.h"

namespace {

// A definition whose particles stand still and live long.
TParticleDefinition still(int Emission) {
    TParticleDefinition d;
    d.Emission = Emission;
    d.SystemLife = 1000;
    // Equal minimum and maximum make the life exactly 100, far longer than the steps in most
    // tests, so Alive then counts births alone.
    d.LifeMin = d.LifeMax = 100;
    d.PhaseFraction = 0.5f;
    d.ColorStart = d.ColorEnd = d.ColorEnd2 = 0xFFFFFFFFu;
    d.SizeStart = d.SizeEnd = d.SizeEnd2 = 1;
    d.BlendFx = fxBlend;
    return d;
}

// The definition has to be in place before Fire starts the emission. The caller owns the system.
std::unique_ptr<TXParticleSystem> fired(const TParticleDefinition& D, int Capacity = 5000) {
    auto s = std::make_unique<TXParticleSystem>(Capacity);
    s->SetDefinition(D);
    s->Fire();
    return s;
}

}  // namespace

TEST(ParticleRandom, FirstValueAndEitherOrder) {
    ParticleSeed = 0;
    const float first = RandomFloat(5, 1);
    EXPECT_EQ(ParticleSeed, 2531011u);
    // The top 16 bits of the state give the fraction: 2531011 / 65536 cuts to 38, so the result is
    // 38/65535 of the way from 1 to 5.
    EXPECT_EQ(first, float(1 + 4.0 * 38 / 65535));
    ParticleSeed = 0;
    EXPECT_EQ(RandomFloat(1, 5), first);
    // Both ends of the range occur.
    // A state whose successor has all top bits set (0xB9B33155 inverts the multiplier).
    ParticleSeed = uint32_t((uint64_t(0xFFFF0000u) - 2531011u) * 0xB9B33155ULL);
    // The successor state is 0xFFFF0000, whose top bits are 65535, so the fraction is exactly 1.
    EXPECT_EQ(RandomFloat(1, 5), 5.0f);
}

// Births are the rounded sum of rate times step and the residue. At rate 3 the first half second
// gives 1.5, so 2 are born and -0.5 is kept; the next gives 1.5 - 0.5 = 1, for 3 in total.
TEST(ParticleSystem, EmissionRoundsHalfToEvenAndCarriesTheResidue) {
    struct Case {
        int Emission;
        std::vector<float> Steps;
        std::vector<int> Alive;
        float Residue;
    } cases[] = {
        {1, {1.0f}, {1}, 0.0f},
        {1, {0.5f, 0.5f}, {0, 1}, 0.0f},
        {3, {0.5f}, {2}, -0.5f},  // 1.5 goes to 2, the residue turns negative
        {3, {0.5f, 0.5f}, {2, 3}, 0.0f},
        {5, {0.5f}, {2}, 0.5f},   // 2.5 goes to 2
    };
    for (const Case& c : cases) {
        auto s = fired(still(c.Emission));
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            s->Update(c.Steps[i]);
            EXPECT_EQ(s->Alive, c.Alive[i]) << "emission " << c.Emission << " step " << i;
        }
        EXPECT_EQ(s->EmitResidue, c.Residue) << "emission " << c.Emission;
    }
}

TEST(ParticleSystem, EveryBirthDrawsOnceFromTheGameGenerator) {
    auto s = fired(still(3));
    // A copy, so advancing it leaves the shared generator alone. It must be taken before the
    // Update whose draws are counted.
    TGameRandom expected = GameRandom();
    for (int i = 0; i < 3; ++i) expected.Random(1);
    s->Update(1.0f);
    EXPECT_EQ(s->Alive, 3);
    EXPECT_EQ(GameRandom().State, expected.State);
}

TEST(ParticleSystem, FullArrayStopsBirthsAndHugeEmissionIsSafe) {
    TParticleDefinition d = still(1000000);
    auto s = fired(d, 10);
    s->Update(1e30f);  // the emission clock ends, nothing more is born
    EXPECT_EQ(s->Alive, 0);
    auto t = fired(d, 10);
    // The rate asks for 500000 births here, but only 10 places exist.
    t->Update(0.5f);
    EXPECT_EQ(t->Alive, 10);
    t->Update(0.5f);
    EXPECT_EQ(t->Alive, 10);
}

TEST(ParticleSystem, StorageGrowsWithTheBirthsUpToTheCap) {
    TParticleDefinition d = still(100);
    d.SpeedMin = d.SpeedMax = 10;
    auto s = fired(d);
    EXPECT_EQ(s->Capacity(), 5000);
    EXPECT_LE(s->Particles.capacity(), std::size_t(TXParticleSystem::InitialStorage));
    s->Update(1.0f);
    ASSERT_EQ(s->Alive, 100);
    EXPECT_LT(s->Particles.capacity(), 400u);
    // Copied by value, because growth can move the storage and leave a reference dangling.
    const TParticle first = s->Particles[0];
    s->Definition.Emission = 10000;
    s->Update(1.0f);  // the growth keeps the live ones in order
    // Life is 100 for every particle here and could not reveal a changed order by itself, so VX is
    // compared too.
    EXPECT_EQ(s->Particles[0].Life, first.Life);
    EXPECT_EQ(s->Particles[0].VX, first.VX);
    EXPECT_EQ(s->Alive, 5000);
    EXPECT_EQ(s->Particles.capacity(), 5000u);
    s->Update(1.0f);
    EXPECT_EQ(s->Alive, 5000);
    // Lowering the cap keeps the particles at the front and drops the rest.
    s->SetCapacity(10);
    EXPECT_EQ(s->Alive, 10);
    EXPECT_EQ(s->Particles[0].Life, first.Life);
}

TEST(ParticleSystem, PhaseChangeSwitchesStepsInTheCrossingUpdate) {
    TParticleDefinition d = still(1);
    d.LifeMin = d.LifeMax = 1;
    d.SizeStart = 1;
    d.SizeEnd = 3;
    d.SizeEnd2 = 0;
    d.ColorStart = 0xFF000000u;  // red 0
    d.ColorEnd = 0xFF000064u;    // red 100
    d.ColorEnd2 = 0xFF000000u;
    auto s = fired(d);
    s->Update(1.0f);
    ASSERT_EQ(s->Alive, 1);
    // Further births would keep Alive above 0 at the end and could move the storage that p refers
    // to.
    s->Stop(false);
    const TParticle& p = s->Particles[0];
    EXPECT_EQ(p.PhaseTime, 0.5f);
    // From 1 to 3 within the first phase of 0.5 is a step of 4 per second.
    EXPECT_EQ(p.SizeStep, 4.0f);

    s->Update(0.25f);
    EXPECT_EQ(p.Size, 2.0f);
    EXPECT_EQ(p.Color[0], 50.0f);
    s->Update(0.25f);  // crosses 0.5: size still on the phase-1 step, colour on the phase-2 one
    EXPECT_EQ(p.Size, 3.0f);
    // The new size step starts from the size just reached: (0 - 3) / 0.5 = -6.
    EXPECT_EQ(p.SizeStep, -6.0f);
    // The new colour step starts from the 50 held before this update: (0 - 50) / 0.5 = -100 per
    // second, so 0.25 takes off 25.
    EXPECT_EQ(p.Color[0], 25.0f);
    s->Update(0.25f);
    EXPECT_EQ(p.Size, 1.5f);
    s->Update(0.25f);  // age 1.0 reaches the life
    EXPECT_EQ(s->Alive, 0);
}

TEST(ParticleSystem, RadialAndTangentialPush) {
    TXParticleSystem s(2);
    s.Alive = 2;
    for (TParticle& p : s.Particles) {
        p.Life = 10;
        p.PhaseTime = 5;
        p.RadialAccel = 2;
        p.TangentialAccel = 3;
    }
    // Away from the centre point (emitter + birth offset) and at right angles to it.
    s.Particles[0].X = 10;
    s.Particles[0].BirthOffsetX = -10;
    // On the centre point: no direction, so no push.
    s.Particles[1].X = 0;
    s.Update(0.1f);
    // The particle lies 20 from the centre at -10, yet gains exactly 2 and 3, so distance does not
    // scale the push, and neither does the step of 0.1.
    EXPECT_FLOAT_EQ(s.Particles[0].VX, 2.0f);
    EXPECT_FLOAT_EQ(s.Particles[0].VY, 3.0f);
    EXPECT_EQ(s.Particles[1].VX, 0.0f);
    EXPECT_EQ(s.Particles[1].VY, 0.0f);
    EXPECT_EQ(s.Particles[1].X, 0.0f);
}

TEST(ParticleSystem, ZeroPhaseTimeGivesNoStep) {
    TParticleDefinition d = still(1);
    d.PhaseFraction = 0;
    d.SizeEnd = 4;
    d.FrameStart = 0;
    d.FrameEnd = 3;
    d.LifeMin = d.LifeMax = 1;
    auto s = fired(d);
    s->Update(1.0f);
    ASSERT_EQ(s->Alive, 1);
    const TParticle& p = s->Particles[0];
    // A first phase of length 0 would mean dividing 4 - 1 by zero, so the step is 0 instead.
    EXPECT_EQ(p.SizeStep, 0.0f);
    // Frames run over the whole life, not one phase: (3 - 0) / 1.
    EXPECT_EQ(p.FrameStep, 3.0f);
    s->Update(0.5f);
    EXPECT_FALSE(std::isnan(p.Size));
    EXPECT_FALSE(std::isnan(p.Color[0]));
}

// Alpha above 255 becomes 254, while exactly 255 stays. The other channels stop at 255.
TEST(SmoothColor, ClampAndPack) {
    struct Case {
        TSmoothColor In;
        TSmoothColor Clamped;
    } cases[] = {
        {{{300, -5, 255, 256}}, {{255, 0, 255, 254}}},
        {{{0, 0, 0, 255}}, {{0, 0, 0, 255}}},
        {{{0, 0, 0, -1}}, {{0, 0, 0, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(SmoothColorClamp(c.In).C, c.Clamped.C);
    // Halves round to even, giving 0, 2, 2 and 255, with the first channel in the lowest byte.
    EXPECT_EQ(SmoothColorPack({{0.5f, 1.5f, 2.5f, 254.6f}}), 0xFF020200u);
    EXPECT_EQ(SmoothColorPack({{std::nanf(""), 1, 1, 1}}) & 0xFFu, 0u);
    EXPECT_EQ(SmoothColorDelta({{10, 0, 0, 0}}, 0x00000014u, 0).C[0], 0.0f);
}

TEST(ParticleSystem, AlphaTopsOutAt254) {
    TParticleDefinition d = still(1);
    d.ColorStart = 0xFA000000u;  // alpha 250
    d.ColorEnd = d.ColorEnd2 = 0xFFFFFFFFu;
    d.LifeMin = d.LifeMax = 10;
    d.PhaseFraction = 0.1f;
    auto s = fired(d);
    s->Update(1.0f);
    // The first phase lasts 10 * 0.1 = 1, so the next update does not replace this step. Alpha
    // would reach 250 + 50 = 300 and is clamped.
    s->Particles[0].ColorStep[3] = 100;
    s->Update(0.5f);
    EXPECT_EQ(s->Particles[0].Color[3], 254.0f);
}

namespace {

struct ParticleDraw : ::testing::Test {
    TGfxImages images;
    TGfxCanvas canvas;
    TGfxImage* img;
    ParticleDraw() {
        img = images.Add();
        img->Name = "particles";
        img->PatternSize = {11, 10};  // half sizes 5 and 5
        img->VisibleSize = {11, 10};
        canvas.Recording = true;
    }
    // Clearing first limits the result to this draw. Discard leaves Recorded filled, so it can
    // still be returned afterwards.
    std::vector<TCanvasCommand> draw(TXParticleSystem& S, int DX = 0, int DY = 0) {
        canvas.Recorded.clear();
        S.Draw(&canvas, DX, DY);
        canvas.Discard();
        return canvas.Recorded;
    }
};

}  // namespace

// The limits are 800 + 5 and 600 + 5 on the far sides and -5 on the near ones, and a particle
// exactly on a limit is still drawn.
TEST_F(ParticleDraw, CullEdgesUseHalfThePatternSize) {
    TXParticleSystem s(4);
    s.Image = img;
    s.Alive = 1;
    struct Case {
        float X, Y;
        bool Drawn;
    } cases[] = {{805, 300, true}, {806, 300, false}, {-5, 300, true}, {-6, 300, false},
                 {400, 605, true}, {400, 606, false}, {400, -5, true}, {400, -6, false}};
    for (const Case& c : cases) {
        s.Particles[0].X = c.X;
        s.Particles[0].Y = c.Y;
        EXPECT_EQ(draw(s).size(), c.Drawn ? 1u : 0u) << c.X << "," << c.Y;
    }
    s.Particles[0].X = 810;
    s.Particles[0].Y = 300;
    // 810 - 5 = 805, which is just inside.
    EXPECT_EQ(draw(s, -5, 0).size(), 1u);  // the offset counts
    s.Image = nullptr;
    s.Particles[0].X = 400;
    EXPECT_TRUE(draw(s).empty());
}

TEST_F(ParticleDraw, DrawOrderAndPattern) {
    TXParticleSystem s(4);
    s.Image = img;
    s.Alive = 3;
    for (int i = 0; i < 3; ++i) {
        s.Particles[std::size_t(i)].X = float(10 * (i + 1));
        s.Particles[std::size_t(i)].Y = 50;
        s.Particles[std::size_t(i)].Frame = 2.9f;
    }
    s.Definition.BlendFx = fxAdd;
    auto rec = draw(s);
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].X, 10.0f);
    EXPECT_EQ(rec[0].Op, "DrawRot");
    // Frame 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(rec[0].Pattern, 2);
    EXPECT_EQ(rec[0].Effect, fxAdd);
    s.Definition.DrawNewestFirst = 1;
    rec = draw(s);
    EXPECT_EQ(rec[0].X, 30.0f);
    EXPECT_EQ(rec[2].X, 10.0f);
}

TEST(ParticleSystem, StopWithAndWithoutKilling) {
    auto s = fired(still(10));
    s->Update(1.0f);
    ASSERT_EQ(s->Alive, 10);
    s->Stop(false);
    EXPECT_FALSE(s->Emitting());
    s->Update(1.0f);
    EXPECT_EQ(s->Alive, 10);
    // Age is 1, not 2, because a particle does not age in the update that bears it.
    EXPECT_EQ(s->Particles[0].Age, 1.0f);
    s->Stop(true);
    EXPECT_EQ(s->Alive, 0);
}

TEST(ParticleSystem, MovesSpreadBirthsOnlyWhileEmitting) {
    // Not fired yet: a move leaves no trail.
    TXParticleSystem a(5000);
    a.SetDefinition(still(100));
    a.MoveTo({100, 0}, false);
    a.Fire();
    a.Update(1.0f);
    ASSERT_EQ(a.Alive, 100);
    for (int i = 0; i < a.Alive; ++i) EXPECT_NEAR(a.Particles[std::size_t(i)].X, 100, 1.0001);

    // Emitting: the births spread along the move.
    auto b = fired(still(100));
    b->MoveTo({100, 0}, false);
    b->Update(1.0f);
    // Both start outside the path, so the first particle replaces them.
    float lo = 1000, hi = -1000;
    for (int i = 0; i < b->Alive; ++i) {
        lo = std::min(lo, b->Particles[std::size_t(i)].X);
        hi = std::max(hi, b->Particles[std::size_t(i)].X);
    }
    EXPECT_LT(lo, 20);
    EXPECT_GT(hi, 80);

    // Moving the particles shifts the whole effect.
    const float x0 = b->Particles[0].X;
    b->MoveBy({5, 7}, true);
    EXPECT_EQ(b->Particles[0].X, x0 + 5);
    // X and PrevX move together, which leaves no stretch between them for later births to spread
    // over.
    EXPECT_EQ(b->PrevX, 105);
    EXPECT_EQ(b->X, 105);
}
