// Every test runs headless unless the caller chose otherwise: offscreen video,
// the software renderer, the window surface presented without GL, and the
// dummy audio driver. Drawing is deferred: pixels are made when read.
#include <cstdlib>

#include "DeferredDrawing.h"

namespace {
struct HeadlessDefaults {
    HeadlessDefaults() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        SetDrawingDeferred(true);
    }
} headlessDefaults;
}  // namespace
