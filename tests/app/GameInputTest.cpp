#include <gtest/gtest.h>

#include "GameClasses.h"
#include "GameData.h"
#include "Harness.h"
#include "Share.h"
#include "Unit1.h"

// The real game on the smallest data set: key presses, the close box and a
// minimise go through SDL's event queue and the application loop.
TEST(GameInput, KeysCloseBoxAndMinimiseThroughTheLoop) {
    TempDir dir;
    ASSERT_TRUE(WriteMinimalGameData(dir.Path()));
    GameHarness h(dir.Path());
    ASSERT_TRUE(h.Started());
    EXPECT_EQ(GameState, gsLogos);
    h.Step();

    h.CloseWindow();  // refused on the logos
    h.Step();
    EXPECT_EQ(GameState, gsLogos);

    h.KeyDown(SDL_SCANCODE_P);
    h.Step();
    EXPECT_TRUE(h.Form().KeyDown[80]);
    h.KeyUp(SDL_SCANCODE_P);
    h.Pump();
    EXPECT_FALSE(h.Form().KeyDown[80]);
    EXPECT_TRUE(h.Form().KeyHit[80]);
    h.Step();
    EXPECT_FALSE(h.Form().KeyHit[80]);

    GameState = gsMainMenu;
    h.CloseWindow();
    h.Step();
    EXPECT_EQ(GameState, gsExitGame);

    GameState = gsPlay;
    h.Minimize();
    h.Step();
    EXPECT_EQ(GameState, gsPause);
    h.CloseWindow();
    h.Step();
    EXPECT_EQ(GameState, gsExitToMenu);

    ASSERT_NE(h.Form().CursorSprite, nullptr);
    h.MouseDown(400, 300);
    h.Pump();
    EXPECT_EQ(h.Form().CursorSprite->ImageName, "cursor1");
    h.MouseUp(400, 300);
    h.Pump();
    EXPECT_EQ(h.Form().CursorSprite->ImageName, "cursor");

    EXPECT_FALSE(h.Form().Closed());
    GameState = gsShare;
    ShareScreen->Countdown = 0;
    h.CloseWindow();
    h.Step();
    EXPECT_TRUE(h.Form().Closed());
}

// SDL lets go of the held keys when the window loses the focus (their key-ups come
// before the focus loss, or after it): the keys are no longer held, and none of them
// counts as pressed.
TEST(GameInput, AFocusLossLetsGoOfHeldKeysWithoutAKeyPress) {
    TempDir dir;
    ASSERT_TRUE(WriteMinimalGameData(dir.Path()));
    GameHarness h(dir.Path());
    ASSERT_TRUE(h.Started());
    h.Step();
    TForm1& f = h.Form();
    auto focus = [](SDL_WindowEventID Event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(Event);
        SDL_PushEvent(&e);
    };
    for (bool lossFirst : {false, true}) {
        h.KeyDown(SDL_SCANCODE_SPACE);
        h.KeyDown(SDL_SCANCODE_RIGHT);
        h.Step();
        ASSERT_TRUE(f.KeyDown[32] && f.KeyDown[39]);
        if (lossFirst) focus(SDL_WINDOWEVENT_FOCUS_LOST);
        h.KeyUp(SDL_SCANCODE_SPACE);
        h.KeyUp(SDL_SCANCODE_RIGHT);
        if (!lossFirst) focus(SDL_WINDOWEVENT_FOCUS_LOST);
        h.Pump();
        EXPECT_FALSE(f.KeyDown[32] || f.KeyDown[39]) << lossFirst;
        EXPECT_FALSE(f.KeyHit[32] || f.KeyHit[39]) << lossFirst;
        focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        h.Step();
    }
    // In the focus again, a key let go is a key press.
    h.KeyDown(SDL_SCANCODE_P);
    h.Step();
    h.KeyUp(SDL_SCANCODE_P);
    h.Pump();
    EXPECT_TRUE(f.KeyHit[80]);
}
