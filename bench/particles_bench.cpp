// Particle update and drawing of a busy scene: 100 live systems of about 500
// particles each, updated with the game's particle step and drawn through the
// canvas, headless, whole frames (clear, draw, present). In the same run: the
// software back end (pixman), SDL's software renderer with the geometry
// batches, and SDL's software renderer with one draw call per particle (a
// canvas flush after every particle).
//
// Usage: particles_bench [frames [renderer]]   (defaults 200 and "software":
// SDL's renderer of that name draws the geometry rows)

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Application.h"
#include "ArchiveWriter.h"
#include "Canvas.h"
#include "Device.h"
#include "GfxDb.h"
#include "GfxImages.h"
#include "ImageRecord.h"
#include "ParticleRecord.h"
#include "XParticles.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point T0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - T0).count();
}

struct Stats {
    double Median, P99;
};

Stats stats(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    auto at = [&](double q) { return V[std::min(V.size() - 1, std::size_t(q * double(V.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99)};
}

// A round soft spark, 8 by 8.
std::vector<uint32_t> spark() {
    std::vector<uint32_t> px(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const double d = std::hypot(x - 3.5, y - 3.5) / 4.0;
            const uint32_t a = uint32_t(std::clamp(1.0 - d, 0.0, 1.0) * 255);
            px[std::size_t(y * 8 + x)] = a << 24 | 0xFFE080u;
        }
    return px;
}

// About 500 live particles: 500 a second living 1 s, at 0.01 s a frame.
ParticleRecordSource sceneDefinition() {
    ParticleRecordSource r;
    r.BlendFx = fxBlend;
    r.Emission = 500;
    r.SystemLife = 100000;
    r.LifeMin = r.LifeMax = 1.0f;
    r.Spread = 6.2831853f;
    r.SpeedMin = 5;
    r.SpeedMax = 30;
    r.GravityMin = 0.5f;
    r.GravityMax = 1.5f;
    r.RadialAccelMin = -1;
    r.RadialAccelMax = 1;
    r.TangentialAccelMin = -1;
    r.TangentialAccelMax = 1;
    r.SizeStart = 1.0f;
    r.SizeEnd = 0.8f;
    r.SizeEnd2 = 0.2f;
    r.SizeVar = 0.5f;
    r.SpinEnd = 3;
    r.SpinEnd2 = 6;
    r.ColorStart = 0xFF40C0FFu;
    r.ColorEnd = 0xC02060FFu;
    r.ColorEnd2 = 0x002020FFu;
    r.ColorVar = 0.3f;
    r.AlphaVar = 0.2f;
    r.PhaseFraction = 0.4f;
    return r;
}

// The naive baseline: the manager's drawing, with one flush per particle.
void drawNaive(TXParticleManager& M, TGfxCanvas& C) {
    for (int i = 0; i < M.Count(); ++i) {
        TXParticleSystem* s = M.Items(i);
        const int hw = s->Image->PatternSize.X / 2, hh = s->Image->PatternSize.Y / 2;
        for (int k = 0; k < s->Alive; ++k) {
            const TParticle& p = s->Particles[std::size_t(k)];
            if (p.X + float(hw) < 0 || p.Y + float(hh) < 0 || p.X - float(hw) > 800 || p.Y - float(hh) > 600) continue;
            C.DrawRot(s->Image, p.X, p.Y, p.Spin, p.Size, SmoothColorPack(p.Color), safe_trunc(p.Frame),
                      s->Definition.BlendFx);
            C.Flush();
        }
    }
}

// Waits until the renderer has finished the frame's drawing.
void finish(SDL_Renderer* R) {
    SDL_RenderFlush(R);
    uint32_t px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(R, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* renderer = argc > 2 ? argv[2] : "software";
    setenv("SDL_RENDER_DRIVER", "software", 1);  // the device: the software back end
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    TFormBase form;
    if (!form.CreateWindowHandle()) return 1;
    TGfxDevice device(&form);
    device.VSync = false;
    if (!device.Initialize()) return 1;
    TGfxCanvas canvas(&device);

    // The scene's data through the game's own loaders.
    char dirTemplate[] = "/tmp/particles_bench_XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir) return 1;
    const std::string path = std::string(dir) + "/bench.zqk";
    ImageRecordSource img;
    img.PatternWidth = img.PatternHeight = 8;
    img.Patterns.push_back(spark());
    ArchiveWriter w;
    w.Add("particles", kArchiveImage, WriteImageRecord(img));
    w.Add("Scene.pss", kArchiveParticle, WriteParticleRecord(sceneDefinition()));
    if (!w.Save(path)) return 1;
    TGfxDb db(path);
    TGfxImages images(&device);
    if (!images.LoadFromGfxDb(db)) return 1;
    TXParticleManager manager;
    manager.Canvas = &canvas;
    manager.Image = images.Image("particles");
    if (manager.LoadAll(db) != 1 || !manager.Image) return 1;
    std::remove(path.c_str());
    rmdir(dir);

    for (int i = 0; i < 100; ++i)
        manager.Spawn("Scene.pss", TPoint2{float(60 + (i % 10) * 75), float(50 + (i / 10) * 55)});
    for (int f = 0; f < 150; ++f) manager.Update(0.01f);  // to the steady state
    long live = 0;
    for (int i = 0; i < manager.Count(); ++i) live += manager.Items(i)->Alive;

    std::vector<double> update, soft, batched, naive;
    // SDL's renderer on a second window, in the device's place, first.
    SDL_Window* second = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    auto sdl = second ? CreateRendererBackend(second, 800, 600, false, renderer, true) : nullptr;
    if (!sdl) return 1;
    SDL_Renderer* r = SDL_GetRenderer(second);  // to wait for its drawing
    const std::string sdlName = sdl->Name();
    auto mine = device.SwapBackend(std::move(sdl));
    device.OnRender = [&](TGfxDevice*) { manager.Draw(0, 0); };
    for (int f = 0; f < frames; ++f) {
        manager.Update(0.01f);
        const auto t0 = Clock::now();
        device.Render(0xFF000000u, true);
        finish(r);
        device.Flip();
        batched.push_back(msSince(t0));
    }
    device.OnRender = [&](TGfxDevice*) { drawNaive(manager, canvas); };
    const int naiveFrames = std::max(5, frames / 10);
    for (int f = 0; f < naiveFrames; ++f) {
        manager.Update(0.01f);
        const auto t0 = Clock::now();
        device.Render(0xFF000000u, true);
        finish(r);
        device.Flip();
        naive.push_back(msSince(t0));
    }
    device.OnRender = nullptr;
    device.SwapBackend(std::move(mine));
    SDL_DestroyWindow(second);
    // The software back end: a whole frame, composed and presented. It runs
    // last: once it has drawn a texture, the texture's pixels are its copy and
    // a renderer has none left to upload.
    device.OnRender = [&](TGfxDevice*) { manager.Draw(0, 0); };
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        manager.Update(0.01f);
        update.push_back(msSince(t0));
        t0 = Clock::now();
        device.Render(0xFF000000u, true);
        device.Flip();
        soft.push_back(msSince(t0));
    }
    const std::string softName = device.Backend()->Name();

    const Stats u = stats(update), sw = stats(soft), d = stats(batched), n = stats(naive);
    std::printf("software_back_end: %s\n", softName.c_str());
    std::printf("renderer: %s\n", sdlName.c_str());
    std::printf("systems: %d count\n", manager.Count());
    std::printf("live_particles: %ld count\n", live);
    std::printf("update_median: %.3f ms\n", u.Median);
    std::printf("update_p99: %.3f ms\n", u.P99);
    std::printf("draw_software_median: %.3f ms\n", sw.Median);
    std::printf("draw_software_p99: %.3f ms\n", sw.P99);
    std::printf("draw_batched_median: %.3f ms\n", d.Median);
    std::printf("draw_batched_p99: %.3f ms\n", d.P99);
    std::printf("draw_naive_median: %.3f ms\n", n.Median);
    std::printf("draw_naive_p99: %.3f ms\n", n.P99);
    std::printf("batched_speedup: %.2f ratio\n", n.Median / d.Median);
    std::printf("software_vs_batched: %.2f ratio\n", d.Median / sw.Median);
    std::printf("software_vs_naive: %.2f ratio\n", n.Median / sw.Median);
    return 0;
}
