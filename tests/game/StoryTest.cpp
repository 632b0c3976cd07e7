/*
 * Checks the sprites of the story scenes frame by frame: two talking figures, the speech bubble
 * and the key prompt. Fades, blinking and talking all advance through DoMove, so the tests count
 * calls to it and compare alpha and flags at chosen frames. A figure starts fading in when it is
 * constructed and blinks or talks only once that fade has ended, which is why several tests first
 * run 26 frames. Drawing is checked separately from the recorded canvas commands, with the flags
 * set by hand.
 */
#include <gtest/gtest.h>

#include "SceneryFixture.h"

namespace {

struct Story : SceneryFixture {
    // One DoMove stands for one frame. Only the given sprite advances; others in the engine keep
    // their state.
    static void frames(TSprite* S, int N) {
        for (int i = 0; i < N; ++i) S->DoMove(0.001f);
    }
    // Runs a shown figure until the given overlay has turned on and off again;
    // the frames it was on, or -1.
    static int overlayLength(TStoryFigure* F, bool TStoryFigure::*Flag) {
        // Counts the frames with the flag set and returns at the first frame without it. The
        // overlay should be off at the start, or only the rest of its time is counted. The limit
        // of 1000 frames keeps a flag that never changes from hanging the test.
        int on = 0;
        for (int i = 0; i < 1000; ++i) {
            F->DoMove(0.001f);
            if (F->*Flag) ++on;
            else if (on) return on;
        }
        return -1;
    }
};

TEST_F(Story, FiguresAndBubbleFadeInTwentySixFramesAndOutTwentyFive) {
    THunter* hunter = new THunter(engine, 200, 309);
    TKibbet* hero = new TKibbet(engine, 440, 320);
    TCloud* cloud = new TCloud(engine, 450, 100);
    EXPECT_EQ(hunter->Z, 620);
    EXPECT_EQ(hero->Name, "kibbet");
    EXPECT_EQ(cloud->Z, 600);
    frames(cloud, 5);
    EXPECT_EQ(cloud->Alpha, 0);  // the bubble waits to be told
    cloud->StartFadeIn();

    struct In {
        int Frame, Alpha;
        bool Fading;
    } in[] = {{0, 0, true}, {1, 10, true}, {25, 250, true}, {26, 255, false}, {40, 255, false}};
    // The table holds frame numbers from the start of the fade, and the difference to the last one
    // gives the calls still to make: going from entry 1 to entry 25 takes 24. Alpha rises by 10 a
    // frame, so frame 25 has 250, and frame 26 stops at 255 and clears the flag.
    int done = 0;
    for (const In& s : in) {
        for (TSprite* sp : std::initializer_list<TSprite*>{hunter, hero, cloud}) frames(sp, s.Frame - done);
        done = s.Frame;
        EXPECT_EQ(hunter->Alpha, s.Alpha) << s.Frame;
        EXPECT_EQ(hero->Alpha, s.Alpha) << s.Frame;
        EXPECT_EQ(cloud->Alpha, s.Alpha) << s.Frame;
        EXPECT_EQ(hunter->FadingIn, s.Fading) << s.Frame;
        EXPECT_EQ(cloud->FadingIn, s.Fading) << s.Frame;
    }

    hunter->StartFadeOut();
    cloud->StartFadeOut();
    struct Out {
        // Alpha falls by 10 from 255, giving 25 at frame 23 and 15 at frame 24. The next frame
        // goes straight to 0 and not to 5.
        int Frame, Alpha;
    } out[] = {{1, 245}, {23, 25}, {24, 15}, {25, 0}, {60, 0}};
    // Frames count afresh from StartFadeOut.
    done = 0;
    for (const Out& s : out) {
        frames(hunter, s.Frame - done);
        frames(cloud, s.Frame - done);
        done = s.Frame;
        EXPECT_EQ(hunter->Alpha, s.Alpha) << s.Frame;
        EXPECT_EQ(cloud->Alpha, s.Alpha) << s.Frame;
    }
    EXPECT_TRUE(hunter->FadingOut);  // rests at 0 until a fade-in
    EXPECT_TRUE(cloud->FadingOut);
}

TEST_F(Story, ShownFiguresBlinkForTheirLengthAndTalkAtRandomIntervals) {
    struct Case {
        TStoryFigure* Figure;
        int BlinkLength;
    } cases[] = {{new THunter(engine, 200, 309), 5}, {new TKibbet(engine, 440, 320), 10}};
    for (const Case& c : cases) {
        TStoryFigure* f = c.Figure;
        EXPECT_GE(f->TalkPeriod, 10);
        EXPECT_LE(f->TalkPeriod, 39);
        // Blinking and talking wait for the fade-in, which takes exactly this long.
        frames(f, 26);
        ASSERT_FALSE(f->FadingIn);
        EXPECT_EQ(overlayLength(f, &TStoryFigure::Blinking), c.BlinkLength) << f->Name;
        // The next blink comes 100 frames after the last one ended.
        int gap = 0;
        // overlayLength has already used up the first frame with the eyes open, so the gap is
        // counted from the frame after it.
        while (!f->Blinking && gap < 1000) {
            f->DoMove(0.001f);
            ++gap;
        }
        EXPECT_EQ(gap, 100) << f->Name;

        // Frames at which the mouth overlay switched. The time before the first switch began
        // before the recording, so only distances between two switches are checked.
        std::vector<int> toggles;
        bool was = f->Talking;
        for (int frame = 0; frame < 600; ++frame) {
            f->DoMove(0.001f);
            if (f->Talking != was) toggles.push_back(frame);
            was = f->Talking;
        }
        // With at most 39 frames between switches, 600 frames hold at least 15, so this also makes
        // sure that the loop below has distances to check.
        ASSERT_GE(toggles.size(), 10u);
        for (std::size_t i = 1; i < toggles.size(); ++i) {
            EXPECT_GE(toggles[i] - toggles[i - 1], 10);
            EXPECT_LE(toggles[i] - toggles[i - 1], 39);
        }
    }
}

TEST_F(Story, FadesSwitchTheOverlaysOffAndFreezeTheTimers) {
    THunter* f = new THunter(engine, 200, 309);
    frames(f, 26);
    // The two overlays run on separate timers, so it may take many frames until both are on at
    // once; the test needs that moment to see both switched off.
    for (int i = 0; i < 5000 && !(f->Blinking && f->Talking); ++i) f->DoMove(0.001f);
    ASSERT_TRUE(f->Blinking && f->Talking);

    f->StartFadeIn();  // already at 255: one frame of fade-in
    EXPECT_FALSE(f->Blinking);
    EXPECT_FALSE(f->Talking);
    f->DoMove(0.001f);
    EXPECT_FALSE(f->FadingIn);
    EXPECT_FALSE(f->Blinking || f->Talking);

    f->StartFadeOut();
    frames(f, 30);
    // Taken after 30 frames, when the fade-out of 25 is over. The next 300 frames would be enough
    // for several blinks if the timers still ran.
    const int blink = f->BlinkTimer, talk = f->TalkTimer;
    frames(f, 300);
    EXPECT_EQ(f->BlinkTimer, blink);
    EXPECT_EQ(f->TalkTimer, talk);
    EXPECT_FALSE(f->Blinking || f->Talking);
    EXPECT_EQ(f->Alpha, 0);
    EXPECT_TRUE(f->FadingOut);

    // The scene writes the flags directly: a fade-in over a fade-out does nothing.
    f->FadingIn = true;
    // A running fade-in would reach 255 within 26 frames, so an alpha still at 0 after 30 shows
    // that the fade-out flag takes precedence.
    frames(f, 30);
    EXPECT_EQ(f->Alpha, 0);
    EXPECT_EQ(f->BlinkTimer, blink);
}

TEST_F(Story, OverlaysAreDrawnOpaqueAtTheFigureOffsets) {
    struct Case {
        TStoryFigure* Figure;
        const char *Body, *Blink, *Talk;
        // Screen positions, each the figure's place plus a fixed offset. The hunter at 200, 309
        // has its blink overlay at +122, +88, which gives 322, 397.
        float BlinkX, BlinkY, TalkX, TalkY;
    } cases[] = {
        {new THunter(engine, 200, 309), "hunter", "hunter_2", "hunter_1", 322, 397, 324, 456},
        {new TKibbet(engine, 440, 320), "kibbet", "kibbet_2", "kibbet_1", 562, 361, 552, 405},
    };
    for (const Case& c : cases) {
        TStoryFigure* f = c.Figure;
        // A partly transparent body makes the difference visible: it is drawn with its alpha,
        // while the overlays ignore it. No DoMove is called here, so the flags set below stay as
        // they are.
        f->SetAlpha(100);
        EXPECT_EQ(drawn([&] { f->DoDraw(); }).size(), 1u);  // no overlay shown
        f->Blinking = f->Talking = true;
        const auto cmds = drawn([&] { f->DoDraw(); });
        ASSERT_EQ(cmds.size(), 3u);
        EXPECT_EQ(static_cast<TGfxImage*>(cmds[0].Image)->Name, c.Body);
        EXPECT_EQ(cmds[0].Op, "DrawEx");  // the figure with its alpha
        struct Want {
            const char* Name;
            float X, Y;
        } want[] = {{c.Blink, c.BlinkX, c.BlinkY}, {c.Talk, c.TalkX, c.TalkY}};
        // Command 0 is the body; the blink overlay follows and the talk overlay comes last.
        for (int i = 0; i < 2; ++i) {
            const TCanvasCommand& o = cmds[std::size_t(i + 1)];
            EXPECT_EQ(o.Op, "Draw");  // unmodulated
            EXPECT_EQ(o.Effect, fxBlend);
            EXPECT_EQ(static_cast<TGfxImage*>(o.Image)->Name, want[i].Name);
            EXPECT_EQ(o.X, want[i].X);
            EXPECT_EQ(o.Y, want[i].Y);
        }
    }
}

TEST_F(Story, BubbleAndPromptPlaceThemselvesBySide) {
    TCloud* cloud = new TCloud(engine, 10, 20);
    TPressAnyKey* prompt = new TPressAnyKey(engine, 10, 20);
    struct Case {
        int Side;
        bool Mirror;
        float CloudX, PromptX, Y;
    } cases[] = {{2, false, 10, 10, 20},  // other sides leave them be
                 {0, true, 200, 280, 300},
                 {1, false, 450, 540, 300},
                 {-1, false, 450, 540, 300},
                 {0, true, 200, 280, 300}};
    for (const Case& c : cases) {
        cloud->Place(c.Side);
        prompt->Place(c.Side);
        EXPECT_EQ(cloud->MirrorX, c.Mirror) << c.Side;
        EXPECT_EQ(cloud->X, c.CloudX) << c.Side;
        EXPECT_EQ(cloud->Y, c.Side == 2 ? 20.0f : 100.0f) << c.Side;
        EXPECT_EQ(prompt->X, c.PromptX) << c.Side;
        EXPECT_EQ(prompt->Y, c.Y) << c.Side;
    }
}

TEST_F(Story, PromptPulsesBetween30And200InA69FrameCycle) {
    TPressAnyKey* p = new TPressAnyKey(engine, 280, 300);
    EXPECT_EQ(p->Alpha, 30);
    EXPECT_EQ(p->Z, 610);
    EXPECT_EQ(p->Name, "pressanykey");
    // Holds the starting value at index 0, so that an index equals the number of frames run.
    std::vector<int> alpha{p->Alpha};
    for (int frame = 1; frame <= 300; ++frame) {
        p->DoMove(0.001f);
        alpha.push_back(p->Alpha);
        ASSERT_GE(p->Alpha, 30) << frame;
        ASSERT_LE(p->Alpha, 200) << frame;
    }
    EXPECT_EQ(alpha[1], 35);
    // From 30 to 200 in steps of 5 takes 34 frames, and the way down another 34, ending at frame
    // 68. The extra frame at the bottom makes the cycle 69.
    EXPECT_EQ(alpha[34], 200);
    EXPECT_EQ(alpha[35], 195);  // the top turn costs no frame
    EXPECT_EQ(alpha[68], 30);
    EXPECT_EQ(alpha[69], 30);  // the bottom holds one frame
    EXPECT_EQ(alpha[70], 35);
    // Comparing each value with the one a cycle earlier covers the four full cycles in the 300
    // frames, not just the turning points above.
    for (std::size_t i = 69; i < alpha.size(); ++i) ASSERT_EQ(alpha[i], alpha[i - 69]) << i;
}

}  // namespace
