// Deferred drawing must give the pixels drawing as the calls came gives: the
// same frames of the real game, and the order kept across a texture's change.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "DeferredDrawing.h"
#include "Harness.h"
#include "Random.h"
#include "XParticles.h"
#include "menus/MenuFixture.h"

namespace {

struct DeferredSwitch {
    explicit DeferredSwitch(bool On) : was_(DrawingDeferred()) { SetDrawingDeferred(On); }
    ~DeferredSwitch() { SetDrawingDeferred(was_); }

private:
    bool was_;
};

SDL_Vertex vertex(float X, float Y, SDL_Color C, float U, float V) { return SDL_Vertex{{X, Y}, C, {U, V}}; }

// A square at X, Y of the texture (or of colour C alone), cut by Clip.
void square(SDL_Renderer* R, SDL_Texture* T, float X, float Y, SDL_Color C, const SDL_Rect& Clip) {
    const SDL_Vertex v[4] = {vertex(X, Y, C, 0, 0), vertex(X + 8, Y, C, 1, 0), vertex(X + 8, Y + 8, C, 1, 1),
                             vertex(X, Y + 8, C, 0, 1)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderSetClipRect(R, &Clip);
    SDL_RenderGeometry(R, T, v, 4, idx, 6);
}

// Clear; squares of a half-clear red texture copied, then blended; the texture
// made green and a third square of it; an untextured square over the first
// two; then the surface, read back.
struct Drawn {
    std::vector<uint32_t> Before, After;
};
Drawn drawScene() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    std::vector<uint32_t> red(64, 0x80FF0000u), green(64, 0xFF00FF00u);
    SDL_UpdateTexture(t, nullptr, red.data(), 32);
    SDL_SetRenderDrawColor(r, 0, 0, 255, 255);
    SDL_RenderClear(r);
    const SDL_Color white{255, 255, 255, 255};
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    square(r, t, 0, 0, white, SDL_Rect{0, 0, 32, 16});
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    square(r, t, 8, 0, white, SDL_Rect{0, 0, 12, 16});
    SDL_UpdateTexture(t, nullptr, green.data(), 32);
    square(r, t, 20, 0, white, SDL_Rect{0, 0, 32, 16});
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_ADD);
    square(r, nullptr, 4, 4, SDL_Color{0, 0, 128, 255}, SDL_Rect{0, 0, 16, 16});
    SDL_SetRenderDrawColor(r, 9, 9, 9, 9);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(r, nullptr);
    Drawn out;
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    out.Before.assign(px, px + 32 * 16);
    out.After.resize(32 * 16);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.After.data(), 32 * 4);
    // The program's last state is its own again after the pending calls are drawn.
    Uint8 c[4];
    SDL_GetRenderDrawColor(r, &c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(c[0] + c[1] + c[2] + c[3], 36);
    EXPECT_EQ(SDL_RenderIsClipEnabled(r), SDL_FALSE);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return out;
}

TEST(DeferredDrawing, ReadBackGivesThePixelsOfDrawingAsTheCallsCame) {
    Drawn direct, deferred;
    {
        DeferredSwitch off(false);
        direct = drawScene();
    }
    {
        DeferredSwitch on(true);
        deferred = drawScene();
    }
    EXPECT_EQ(deferred.After, direct.After);
    // Copied, blended and clipped at x 12; green only after the texture changed.
    EXPECT_EQ(direct.After[1 * 32 + 1], 0x80FF0000u);
    EXPECT_NE(direct.After[1 * 32 + 9], 0x80FF0000u);
    EXPECT_EQ(direct.After[1 * 32 + 13], 0xFF0000FFu);
    EXPECT_EQ(direct.After[1 * 32 + 21], 0xFF00FF00u);
    // The red squares had to be rasterised before the texture changed; nothing
    // after them was drawn until the read.
    EXPECT_EQ(deferred.Before[1 * 32 + 9], direct.After[1 * 32 + 9]);
    EXPECT_EQ(deferred.Before[1 * 32 + 21], 0xFF0000FFu);
    EXPECT_FALSE(DrawingPending());
}

// The real game on its compiled data: logos, the main menu and its effects,
// the difficulty screen; frames looked at now and then, the same both ways.
std::vector<std::vector<uint32_t>> menuFrames(bool Deferred) {
    DeferredSwitch mode(Deferred);
    MenuRunDir run;
    GameHarness h(run.Path());
    EXPECT_TRUE(h.Started());
    GameRandom().State = 20261218u;
    ParticleSeed = 0;
    std::vector<std::vector<uint32_t>> frames;
    for (int ticks : {1, 59, 180, 190, 55}) {
        h.Step(ticks);
        frames.push_back(h.Frame());
    }
    ClickAt(h, 400, 300);
    h.Step(30);
    frames.push_back(h.Frame());
    return frames;
}

TEST(DeferredDrawing, GameFramesLookedAtAreTheFramesDrawnEveryTick) {
    const auto direct = menuFrames(false);
    const auto deferred = menuFrames(true);
    ASSERT_EQ(deferred.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        ASSERT_EQ(direct[i].size(), 800u * 600u) << "look " << i;
        EXPECT_TRUE(deferred[i] == direct[i]) << "look " << i;
    }
}

}  // namespace
