/*
 * Reconciles the size SDL reports for a window with the one the X server holds. SetWindowMode
 * makes the request and then runs FollowRealWindowSize, which asks the query for the real size and
 * corrects SDL only on a mismatch.
 */
#include "WindowMode.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

bool RealWindowSize(SDL_Window* W, int& Width, int& Height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!W || !SDL_GetWindowWMInfo(W, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The X library SDL has loaded; never loaded here.
    static void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return false;
    // The symbols are looked up at run time, so this code needs no link to the X library; the
    // statics keep the first result.
    static auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    static auto attributes =
        reinterpret_cast<Status (*)(Display*, Window, XWindowAttributes*)>(dlsym(x11, "XGetWindowAttributes"));
    if (!sync || !attributes) return false;
    XWindowAttributes a{};
    // Waits until the server has handled the requests sent so far, so that the size read next
    // includes a resize just asked for; False keeps queued events.
    sync(info.info.x11.display, False);
    if (!attributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    Width = a.width;
    Height = a.height;
    return true;
#else
    (void)W;
    (void)Width;
    (void)Height;
    return false;
#endif
}

void FollowRealWindowSize(SDL_Window* Window, TWindowSizeQuery Query) {
    int realW = 0, realH = 0, w = 0, h = 0;
    // Without a usable real size SDL's own view stays.
    if (!Window || !Query || !Query(Window, realW, realH) || realW <= 0 || realH <= 0) return;
    SDL_GetWindowSize(Window, &w, &h);
    if (w == realW && h == realH) return;
    // The window system did not follow (no window manager): SDL is told the size the window has.
    if (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(Window, 0);
    // Full screen has to be left first, because SDL sizes a full-screen window by its display.
    SDL_SetWindowSize(Window, realW, realH);
}

void SetWindowMode(SDL_Window* Window, bool Windowed, TWindowSizeQuery Query) {
    if (!Window) return;
    SDL_SetWindowFullscreen(Window, Windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    FollowRealWindowSize(Window, Query);
}
