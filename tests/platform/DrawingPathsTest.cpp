// The software back end against SDL's renderers on the game's own frames: the
// same batches replayed through both, pixel by pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Backend.h"
#include "DeferredDrawing.h"
#include "Device.h"
#include "GuiBase.h"
#include "Harness.h"
#include "Random.h"
#include "States.h"
#include "Texture.h"
#include "Unit1.h"
#include "XParticles.h"
#include "menus/MenuFixture.h"

namespace {

// Hands every frame to the device's own back end and to a second one.
class TeeBackend : public TDrawBackend {
public:
    TeeBackend(std::unique_ptr<TDrawBackend> Main, std::unique_ptr<TDrawBackend> Other)
        : main_(std::move(Main)), other_(std::move(Other)) {}
    std::string Name() const override { return main_->Name(); }
    TDrawKind Kind() const override { return main_->Kind(); }
    void Begin(uint32_t Color, bool Clear) override {
        main_->Begin(Color, Clear);
        other_->Begin(Color, Clear);
    }
    void Submit(std::vector<TDrawBatch>& Batches) override {
        std::vector<TDrawBatch> copy = Batches;
        other_->Submit(copy);
        main_->Submit(Batches);
    }
    void Present() override {
        main_->Present();
        other_->Present();
    }
    void ReadFrame(std::vector<uint32_t>& Pixels) override { main_->ReadFrame(Pixels); }
    void SetWindowed(bool W) override { main_->SetWindowed(W); }
    TDrawBackend& Other() { return *other_; }
    int64_t PresentedPixels() const override { return main_->PresentedPixels(); }
    std::unique_ptr<TDrawBackend> TakeMain() { return std::move(main_); }

private:
    std::unique_ptr<TDrawBackend> main_, other_;
};

int channelGap(uint32_t P, uint32_t Q) {
    int worst = 0;
    for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(int(P >> s & 0xFF) - int(Q >> s & 0xFF)));
    return worst;
}

struct Difference {
    int Over = 0;  // pixels with a channel more than two levels apart
    int Largest = 0;
    int Unmatched = 0;  // pixels with no pixel within two levels among the other frame's 3 by 3 around it
};

Difference compare(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, std::vector<uint32_t>* Map) {
    Difference d;
    if (Map) Map->assign(A.size(), 0xFF000000u);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::size_t i = std::size_t(y) * 800 + std::size_t(x);
            const int gap = channelGap(A[i], B[i]);
            d.Largest = std::max(d.Largest, gap);
            if (gap <= 2) continue;
            ++d.Over;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < 800 && v < 600 && channelGap(A[i], B[std::size_t(v) * 800 + std::size_t(u)]) <= 2;
                }
            if (!near) ++d.Unmatched;
            if (Map) (*Map)[i] = near ? 0xFF808080u : 0xFFFFFFFFu;
        }
    return d;
}

std::string framesDir() {
    const std::string d = std::string(TALLOWICK_RUN_DIR) + "/../drawing-frames";
    std::filesystem::create_directories(d);
    return d;
}

// Both random generators from fixed states, so that every run draws the same
// frames whatever ran before it.
struct FixedSeeds {
    FixedSeeds() {
        GameRandom().State = 20261218u;
        ParticleSeed = 0;
    }
};

// The game on the software back end, with a second back end drawing the same frames.
struct DrawingPaths : ::testing::Test {
    DeferredSwitch direct{false};  // every frame composed and presented as the game does
    FixedSeeds seeds;
    MenuRunDir run;
    GameHarness h{run.Path()};
    TForm1& f = h.Form();
    SDL_Window* second = nullptr;
    TeeBackend* tee = nullptr;

    void SetUp() override {
        ASSERT_TRUE(h.Started());
        f.Players[0].Name = "Pat";
        PlayerCount = 1;
        PlayerName = "Pat";
    }
    void TearDown() override {
        PlayerCount = 0;
        if (tee) f.Device->SwapBackend(tee->TakeMain());
        if (second) SDL_DestroyWindow(second);
    }
    void attach(const std::string& Driver) {
        ASSERT_TRUE(f.Device->SoftwareDrawing());
        second = SDL_CreateWindow("second", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
        ASSERT_NE(second, nullptr);
        auto other = CreateRendererBackend(second, 800, 600, false, Driver, true);
        ASSERT_NE(other, nullptr) << SDL_GetError();
        f.MyCanvas->Antialias = false;
        auto t = std::make_unique<TeeBackend>(f.Device->SwapBackend(nullptr), std::move(other));
        tee = t.get();
        f.Device->SwapBackend(std::move(t));
    }
    void tour(const std::function<void(const std::string&)>& Check);
    bool click(const char* Name) { return ClickControl(h, Name); }
    bool stepUntil(const std::function<bool()>& Done, int Budget) { return StepUntil(h, Done, Budget); }
    // The last frame of both back ends; saved side by side when they differ.
    Difference check(const std::string& Name, const std::string& Other) {
        std::vector<uint32_t> mine, theirs, map;
        mine = h.Frame();
        tee->Other().ReadFrame(theirs);
        EXPECT_FALSE(theirs.empty());
        Difference d = compare(mine, theirs, &map);
        const std::string base = framesDir() + "/" + Name;
        SavePixelsPng(base + "-software.png", mine, 800, 600);
        SavePixelsPng(base + "-" + Other + ".png", theirs, 800, 600);
        SavePixelsPng(base + "-difference.png", map, 800, 600);
        std::printf("%s against %s: %d pixels over two levels (largest %d), %d without a match one pixel around\n",
                    Name.c_str(), Other.c_str(), d.Over, d.Largest, d.Unmatched);
        return d;
    }
};

// The menu, a score table, the difficulty choice, a story scene, the stage
// title and a stage in play; Check compares each.
void DrawingPaths::tour(const std::function<void(const std::string&)>& Check) {
    h.Step(485);
    ASSERT_EQ(GameState, gsMainMenu);
    h.MouseMove(300, 200);
    h.Step(3);
    Check("menu");
    ASSERT_TRUE(click("b_mainmenu_highscore"));
    ASSERT_TRUE(stepUntil([&] { return GameState == gsHighScore; }, 100));
    ASSERT_TRUE(click("b_highscore_hard"));
    ASSERT_EQ(HighScoreView, 2);  // the hard table is the one drawn
    h.Step(20);
    Check("highscores");
    ASSERT_TRUE(click("b_highscore_back"));
    h.Step(20);
    ASSERT_TRUE(click("b_mainmenu_startgame"));
    h.Step(20);
    Check("difficulty");
    ASSERT_TRUE(click("b_choosedif_easy"));
    ASSERT_TRUE(stepUntil([&] { return f.SpeechWaiting; }, 400));
    h.Step(20);
    Check("story");
    h.Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(stepUntil([&] { return GameState == gsLevelStart; }, 400));
    h.Step(60);
    Check("title");
    ASSERT_TRUE(stepUntil([&] { return GameState == gsPlay; }, 400));
    h.Tap(SDL_SCANCODE_SPACE);
    h.KeyDown(SDL_SCANCODE_RIGHT);
    h.Step(120);
    h.KeyUp(SDL_SCANCODE_RIGHT);
    h.Step();
    Check("play");
}

// The most pixels a screen may have that differ, a tenth above what was
// measured on it (the generators start from fixed states, so a screen is the
// same frame on every run).
struct Bound {
    const char* Screen;
    int Over;       // pixels with a channel more than two levels apart (-1: any number)
    int Unmatched;  // of those, pixels with no match one pixel around
};

// The tour with a renderer of Driver beside the software back end, every screen within its bound.
template <std::size_t N>
void compareTour(DrawingPaths& T, const char* Driver, const char* Other, const Bound (&Bounds)[N]) {
    T.attach(Driver);
    T.tour([&](const std::string& Name) {
        const Difference d = T.check(Name, Other);
        const Bound* b = std::find_if(Bounds, Bounds + N, [&](const Bound& x) { return Name == x.Screen; });
        ASSERT_NE(b, Bounds + N) << "no bound for " << Name;
        if (b->Over >= 0) {
            EXPECT_LE(d.Over, b->Over) << Name;
        }
        EXPECT_LE(d.Unmatched, b->Unmatched) << Name;
    });
}

// SDL's software renderer (the earlier software path) cuts each picture's
// source rectangle short by a texel and stretches it over the quad, so its
// frames stand up to a pixel off ours, and it steps turned and shrunk quads
// through their texels its own way: what is compared is that nearly every
// pixel has its like within a pixel. What is left differs where a shift of a
// pixel is not enough:
TEST_F(DrawingPaths, SoftwareBackEndMatchesSdlsSoftwareRendererWithinAPixel) {
    static const Bound bounds[] = {
        // 3899: the greeting's and the buttons' text, the buttons' rims, the waterfall's drops.
        {"menu", -1, 4300},
        // 3975: forty rows of names and scores in a small face, the tabs' and buttons' text.
        {"highscores", -1, 4400},
        // 2277: the dialog's title and the buttons' text and rims.
        {"difficulty", -1, 2500},
        // 4737: the speech bubble's text, the side panel's text, the waterfall's drops.
        {"story", -1, 5200},
        // 6041: the bricks' rims, the turned title plate, the panel's text, the waterfall's drops.
        {"title", -1, 6650},
        // 5654: the bricks' rims, the panel's text, the waterfall's drops, the bat.
        {"play", -1, 6200},
    };
    compareTour(*this, "software", "sdl-software", bounds);
}

// Nearest sampling, where both sample the same texels: the same pixels
// within two levels, every effect code drawn alike, but for a few pixels:
TEST_F(DrawingPaths, SoftwareBackEndMatchesTheOpenGlRenderer) {
    static const Bound bounds[] = {
        // 1: a pixel of the greeting's outline over the waterfall; the score table: none.
        {"menu", 10, 10},
        {"highscores", 10, 10},
        // 561 (4): the dialog's right rim, whose edge lies on pixel centres, falls a pixel to the other side.
        {"difficulty", 620, 10},
        // 21 (4), 68 (20), 56 (23): the waterfall's drops and the sparkles, quads of a few pixels
        // whose corners the two round to pixel centres differently.
        {"story", 60, 15},
        {"title", 100, 30},
        {"play", 90, 30},
    };
    compareTour(*this, "opengl", "opengl", bounds);
}

// The frames the window shows, redrawn and presented only where they changed,
// against the same frames drawn whole, every frame of a long run: the menu
// with the pointer moving, the sky and the waterfall, the fades, the story,
// the title plate, play with the bat moving, pause.
TEST_F(DrawingPaths, DamagedRegionsGiveTheSameFramesAsAWholeRedraw) {
    ASSERT_TRUE(f.Device->SoftwareDrawing());
    auto t = std::make_unique<TeeBackend>(f.Device->SwapBackend(nullptr), CreateSoftwareBackend(nullptr, 800, 600, false));
    tee = t.get();
    f.Device->SwapBackend(std::move(t));
    int frames = 0, wrong = 0;
    int64_t shown = 0;
    std::vector<uint32_t> whole;
    auto step = [&](int Ticks) {
        for (int i = 0; i < Ticks; ++i) {
            h.Step();
            SDL_Surface* s = SDL_GetWindowSurface(f.Window());
            ASSERT_NE(s, nullptr);
            tee->Other().ReadFrame(whole);
            bool same = true;
            for (int y = 0; y < 600 && same; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < 800 && same; ++x) same = (row[x] & 0xFFFFFF) == (whole[std::size_t(y) * 800 + x] & 0xFFFFFF);
            }
            ++frames;
            wrong += same ? 0 : 1;
            shown += tee->PresentedPixels();
        }
    };
    for (int i = 0; i < 485; i += 5) {
        h.MouseMove(400 + i % 300, 300 - i % 200);
        step(5);
    }
    ASSERT_EQ(GameState, gsMainMenu);
    step(50);  // still
    ASSERT_TRUE(click("b_mainmenu_startgame"));
    step(30);
    ASSERT_TRUE(click("b_choosedif_easy"));
    for (int i = 0; i < 400 && !f.SpeechWaiting; ++i) step(1);
    step(20);
    h.Tap(SDL_SCANCODE_ESCAPE);
    for (int i = 0; i < 400 && GameState != gsPlay; ++i) step(1);
    ASSERT_EQ(GameState, gsPlay);
    h.Tap(SDL_SCANCODE_SPACE);
    for (int round = 0; round < 4; ++round) {
        h.KeyDown(round % 2 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
        step(60);
        h.KeyUp(round % 2 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
        step(20);
    }
    h.Tap(SDL_SCANCODE_P);
    step(40);
    h.Tap(SDL_SCANCODE_P);
    step(40);
    EXPECT_EQ(wrong, 0) << "of " << frames << " frames";
    std::printf("%d frames, on average %.0f pixels of 480000 shown anew\n", frames, double(shown) / frames);
}

}  // namespace
