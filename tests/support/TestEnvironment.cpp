// Every test runs headless unless the caller chose otherwise: offscreen video,
// the software renderer and the dummy audio driver.
#include <cstdlib>

namespace {
struct HeadlessDefaults {
    HeadlessDefaults() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
    }
} headlessDefaults;
}  // namespace
