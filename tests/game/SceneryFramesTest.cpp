#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameClasses.h"
#include "GameProcedures.h"
#include "Harness.h"
#include "SceneryData.h"
#include "Unit1.h"

namespace {

struct TRgb {
    int R, G, B;
};
TRgb rgb(uint32_t P) { return {int((P >> 16) & 0xFF), int((P >> 8) & 0xFF), int(P & 0xFF)}; }

std::string framesDir() {
    const std::string d = std::string(TALLOWICK_RUN_DIR) + "/../test-frames/scenery";
    std::filesystem::create_directories(d);
    return d;
}

}  // namespace

// The stage scenery in the real game over the test pictures: sky, background
// with its waterfalls, leaves, panel, the panda's cage and the panel key.
TEST(SceneryFrames, StageSceneryDrawsWhereItBelongs) {
    TempDir dir;
    ASSERT_TRUE(WriteSceneryData(dir.Path()));
    GameHarness h(dir.Path());
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    h.Step();
    LayCageStage(f, 0);
    for (int i = 0; i < 60; ++i) h.Step();
    ASSERT_TRUE(h.SaveFrame(framesDir() + "/stage.png"));

    const TRgb panel = rgb(h.Pixel(20, 300)), sky = rgb(h.Pixel(700, 20)), key = rgb(h.Pixel(64, 84)),
               bar = rgb(h.Pixel(462, 180)), panda = rgb(h.Pixel(469, 125)), leaf = rgb(h.Pixel(205, 174)), hills = rgb(h.Pixel(600, 520));
    EXPECT_TRUE(panel.R > 100 && panel.R > panel.G && panel.G > panel.B) << "panel";
    EXPECT_TRUE(sky.B > 150 && sky.B > sky.R) << "sky behind the background";
    EXPECT_TRUE(key.R > 200 && key.G > 150) << "key ring";
    EXPECT_TRUE(bar.R > 150 && std::abs(bar.R - bar.B) < 20) << "door bar";
    EXPECT_TRUE(panda.R > 200 && panda.G > 200 && panda.B > 200) << "panda";
    EXPECT_TRUE(leaf.G > leaf.R && leaf.G > leaf.B) << "leaf";
    EXPECT_EQ(h.Pixel(565, 240) & 0xFFFFFFu, 0x3A2A1Au) << "cage inside";
    EXPECT_TRUE(hills.G > hills.R && hills.G > hills.B) << "hills";
    // Waterfall particles glow over the falling water, below the emitters.
    int glow = 0;
    for (int y = 140; y < 260; ++y)
        for (int x = 260; x < 360; ++x) glow += (h.Pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(glow, 50);
}

// The same stage and a story scene over it with the game's own pictures, saved
// for looking at; skipped when the game data has not been built.
TEST(SceneryFrames, GamePicturesOfTheStageAndAScene) {
    const std::string run = TALLOWICK_RUN_DIR;
    if (!std::filesystem::exists(run + "/Data/data.zqk")) GTEST_SKIP() << "no game data";
    GameHarness h(run);
    ASSERT_TRUE(h.Started());
    TForm1& f = h.Form();
    h.Step();
    LayCageStage(f, 0);
    for (int i = 0; i < 60; ++i) h.Step();
    ASSERT_TRUE(h.SaveFrame(framesDir() + "/game-stage.png"));

    TSpriteEngine* e = f.SpriteEngine.get();
    f.Hunter = new THunter(e, 200, 309);
    f.Hero = new TKibbet(e, 440, 320);
    f.SpeechCloud = new TCloud(e, 450, 100);
    f.SpeechCloud->Place(1);
    f.SpeechCloud->StartFadeIn();
    f.PressKeySprite = new TPressAnyKey(e, 280, 300);
    f.PressKeySprite->Visible = false;
    GameState = gsSpeech;
    for (int i = 0; i < 200 && !(f.Hunter->Blinking || f.Hunter->Talking); ++i) h.Step();
    ASSERT_TRUE(h.SaveFrame(framesDir() + "/game-scene.png"));
    EXPECT_EQ(f.Hunter->Alpha, 255);
}
