// The renderer back end on pictures its renderer cannot hold.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Backend.h"
#include "QuadBatch.h"
#include "Texture.h"

namespace {

void fill(TGfxTexture& T, uint32_t Argb) {
    int pitch = 0;
    uint32_t* px = T.Lock(pitch);
    std::fill(px, px + std::size_t(pitch) * std::size_t(T.Height()), Argb);
    T.Unlock();
}

// A picture wider than the renderer's largest texture is refused on its first
// draw, with one line on standard error, and never tried again; the pictures
// beside it still draw.
TEST(RendererBackend, APictureWiderThanTheRenderersLargestTextureIsRefusedOnce) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("wide", 0, 0, 64, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    std::unique_ptr<TDrawBackend> b = CreateRendererBackend(w, 64, 32, false, "opengl", true);
    SDL_RendererInfo info{};
    if (!b || SDL_GetRendererInfo(SDL_GetRenderer(w), &info) != 0 || info.max_texture_width <= 0) {
        b.reset();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no renderer with a largest texture here";
    }
    TGfxTexture wide(info.max_texture_width + 1, 2), small(4, 4);
    fill(wide, 0xFFFF0000u);
    fill(small, 0xFF00FF00u);
    std::vector<uint32_t> frame;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        b->Begin(0xFF000000u, true);
        std::vector<TDrawBatch> batches{QuadBatch(&wide, 0, 0, 64, 16, 0), QuadBatch(&small, 0, 16, 64, 16, 0)};
        b->Submit(batches);
        b->ReadFrame(frame);
        b->Present();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(std::to_string(info.max_texture_width + 1) + "x2"), std::string::npos) << err;
    EXPECT_EQ(frame[8 * 64 + 32], 0xFF000000u);   // the wide one: nothing
    EXPECT_EQ(frame[24 * 64 + 32], 0xFF00FF00u);  // the small one
    b.reset();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
