// The main loop's idle wait: until the next timer or frame is due.
#include <gtest/gtest.h>

#include "Application.h"
#include "Clock.h"

namespace {

TEST(MainLoop, SleepsUntilTheNextTimerOrFrameIsDueAndNoLongerThanTenMs) {
    ManualClock clock{1000};
    SetCurrentClock(&clock);
    TApplication app;
    TGfxTimer frame;
    frame.MaxFPS = 100;
    frame.Enabled = true;
    int frames = 0;
    frame.OnTimer = [&] { ++frames; };
    TTimer slow;
    slow.Interval = 100;
    slow.Enabled = true;
    int ticks = 0;
    slow.OnTimer = [&] { ++ticks; };
    app.AddFrameTimer(&frame);
    app.AddTimer(&slow);
    app.RunOnce(true);  // the first frame, at once: no wait
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(clock.Ticks(), 1000u);
    clock.Advance(3);
    app.RunOnce(true);  // nothing due: waits to a millisecond before the next frame, then a millisecond
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(clock.Ticks(), 1009u);
    app.RunOnce(true);
    EXPECT_EQ(clock.Ticks(), 1010u);
    app.RunOnce(true);
    EXPECT_EQ(frames, 2);
    // With frames off, the 100 ms timer is waited for 10 ms at a time.
    frame.Enabled = false;
    clock.Set(1085);
    app.RunOnce(true);
    EXPECT_EQ(clock.Ticks(), 1095u);
    app.RunOnce(true);
    EXPECT_EQ(clock.Ticks(), 1099u);
    app.RunOnce(true);
    app.RunOnce(true);
    EXPECT_EQ(ticks, 1);
    SetCurrentClock(nullptr);
}

}  // namespace
