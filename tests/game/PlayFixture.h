// A main form without a window, with the sprite engine, the stage pictures by
// size and a particle manager holding the stage effects.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Clock.h"
#include "GameClasses.h"
#include "GameProcedures.h"
#include "Random.h"
#include "TestStage.h"
#include "Unit1.h"

struct PlayFixture : ::testing::Test {
    ManualClock clock{5000};
    TForm1 form;
    std::unique_ptr<TXParticleManager> particles;
    TSpriteEngine* engine = nullptr;

    void SetUp() override {
        SetCurrentClock(&clock);
        Form1 = &form;
        AddTestPictureSizes(*form.Images);
        form.SpriteEngine = std::make_unique<TSpriteEngine>();
        form.SpriteEngine->Images = form.Images.get();
        engine = form.SpriteEngine.get();
        particles = std::make_unique<TXParticleManager>();
        AddTestEffects(*particles);
        ParticleManager = particles.get();
        for (int i = 0; i < 4; ++i) Keys[i] = std::array<int, 4>{39, 37, 32, 38}[std::size_t(i)];
        form.KeyDown.Fill(false);
        form.Difficulty = 0;
        form.Lives = 3;
        form.ThrowDelayMax = 40;
        form.BonusChance = 0.5;
        form.MaxFallingBonuses = 1;
        GameState = gsPlay;
    }
    void TearDown() override {
        form.SpriteEngine.reset();
        ParticleManager = nullptr;
        particles.reset();
        Form1 = nullptr;
        GameState = 0;
        SetCurrentClock(nullptr);
    }

    // A free ball at (X, Y) with the given step, at position BallCount of the list.
    TBall* ball(double X, double Y, double VX, double VY) {
        const int i = form.BallCount;
        TBall* b = new TBall(engine, i, X, Y, false, false);
        form.Balls[i] = b;
        b->X = float(X);
        b->Y = float(Y);
        b->VX = VX;
        b->VY = VY;
        return b;
    }
    TBita* bat(double X = 440, double Y = 530) {
        form.Bat = new TBita(engine, "", X, Y);
        return form.Bat;
    }
    TGfxImage* picture(const char* Name) { return form.Images->Image(Name); }
    // Random(N) of the general generator's next draw gives R.
    static void nextRandomGives(int32_t N, int32_t R) {
        // The state after the step must lie in [R, R + 1) * 2^32 / N; step back by the inverse multiplier.
        const uint64_t next = (uint64_t(uint32_t(R)) << 32) / uint64_t(N) + 1;
        uint32_t inv = 1;
        for (int i = 0; i < 5; ++i) inv *= 2 - 134775813u * inv;  // Newton's iteration mod 2^32
        GameRandom().State = (uint32_t(next) - 1u) * inv;
    }
};
