/*
 * Copies the finished frame to the SDL window surface, scaled to fit and centred between black
 * bars. Drop paces the calls by the display's refresh period, and Show repaints either the damaged
 * boxes or, after a surface change or a window event, everything. Show also sets the scale and
 * offsets with which the event watch turns mouse positions back into frame coordinates. The watch
 * asks for a full repaint through whole_, which Show takes and clears.
 */
#include "WindowPresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "WindowMode.h"

TWindowPresenter::TWindowPresenter(SDL_Window* Window, int Width, int Height) : window_(Window), w_(Width), h_(Height) {
    // SDL keeps the raw this pointer, so the destructor has to remove the watch with the same pair
    // of arguments.
    if (window_) SDL_AddEventWatch(&TWindowPresenter::watch, this);
    findPeriod();
}

TWindowPresenter::~TWindowPresenter() {
    if (window_) SDL_DelEventWatch(&TWindowPresenter::watch, this);
}

// True means the caller should skip this frame. A forced frame is let through without moving the
// schedule.
bool TWindowPresenter::Drop(bool Always) {
    if (!window_ || Always || period_ <= 0) return false;
    const double now = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
    if (now < nextShow_) return true;
    // Adding the period to the planned time, not to now, keeps the average rate: with a 10 ms
    // period, a frame due at 100 but shown at 103 makes the next due at 110. After a long pause
    // now wins, so missed frames are not caught up in a burst.
    nextShow_ = std::max(nextShow_ + period_, now);
    return false;
}

void TWindowPresenter::findPeriod() {
    // A period of 0 turns dropping off, as it stays without a window or with a driver that has no
    // real display.
    period_ = 0;
    if (!window_) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return;
    SDL_DisplayMode mode{};
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    period_ = 1000.0 / hz;
}

void TWindowPresenter::SetWindowed(bool Windowed) {
    SetWindowMode(window_, Windowed);
    // An empty key matches no live surface, so the next Show recomputes the layout and repaints
    // everything.
    surfaceKey_ = {};
}

// Runs as SDL adds an event to its queue, so the coordinates changed here are the ones the event
// loop later reads. SDL ignores a watch's return value.
int TWindowPresenter::watch(void* Self, SDL_Event* E) {
    auto* b = static_cast<TWindowPresenter*>(Self);
    if (E->type == SDL_WINDOWEVENT) {
        // The window system keeps no copy of our pixels: after any of these the whole frame is shown again.
        switch (E->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (E->window.windowID == SDL_GetWindowID(b->window_)) b->whole_ = true;
                break;
            default: break;
        }
        return 0;
    }
    if (b->scale_ == 1 && b->offX_ == 0 && b->offY_ == 0) return 0;
    auto map = [b](int& X, int& Y) {
        // With a 640x480 frame in a 1600x960 window the scale is 2 and offX_ is 160, so x = 800
        // maps to 320. A position in the left bar, such as x = 100, gives -30 and is clamped to 0.
        X = std::clamp(int(std::floor((X - b->offX_) / b->scale_)), 0, b->w_ - 1);
        Y = std::clamp(int(std::floor((Y - b->offY_) / b->scale_)), 0, b->h_ - 1);
    };
    if (E->type == SDL_MOUSEMOTION) {
        map(E->motion.x, E->motion.y);
        E->motion.xrel = int(E->motion.xrel / b->scale_);
        E->motion.yrel = int(E->motion.yrel / b->scale_);
    } else if (E->type == SDL_MOUSEBUTTONDOWN || E->type == SDL_MOUSEBUTTONUP) {
        map(E->button.x, E->button.y);
    }
    return 0;
}

// True when the whole frame was put on the window; false after a partial update, when nothing
// changed, or on failure.
bool TWindowPresenter::Show(TFrameSurface& Frame, pixman_region32_t& Damage) {
    if (!window_) return false;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || !s->pixels) return false;
    SurfaceKey key{s, s->pixels, s->w, s->h};
    const bool xrgb = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 && s->format->Gmask == 0xFF00 &&
                      s->format->Bmask == 0xFF;
    // The flag is cleared before the pixels are copied, so an event that arrives during the copy
    // still causes a full repaint next time.
    const bool lost = whole_.exchange(false);
    const bool fresh = lost || !(key == surfaceKey_);
    if (fresh) {
        surfaceKey_ = key;
        findPeriod();
        // The smaller ratio keeps the aspect and fits both sides; the space left over is split
        // evenly by the offsets.
        scale_ = std::min(float(s->w) / float(w_), float(s->h) / float(h_));
        if (s->w == w_ && s->h == h_) scale_ = 1;
        offX_ = int((s->w - w_ * scale_) / 2);
        offY_ = int((s->h - h_ * scale_) / 2);
    }
    if (!xrgb) {
        // An unusual window format: SDL converts the whole frame.
        SDL_Surface* f = SDL_CreateRGBSurfaceWithFormatFrom(Frame.Bits.data(), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_RGB888);
        if (!f) return false;
        SDL_Rect dst{offX_, offY_, int(w_ * scale_), int(h_ * scale_)};
        if (fresh) SDL_FillRect(s, nullptr, 0);
        SDL_BlitScaled(f, nullptr, s, &dst);
        // The surface only wraps the frame's pixels, so freeing it leaves them alone.
        SDL_FreeSurface(f);
        SDL_UpdateWindowSurface(window_);
        return true;
    }
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&Damage, &n);
    pixman_box32_t all{0, 0, w_, h_};
    // A fresh surface may hold none of the earlier frames, so the damage alone would not be
    // enough.
    if (fresh) {
        boxes = &all;
        n = 1;
    }
    if (n == 0) return false;  // nothing changed: nothing new to show
    std::vector<SDL_Rect> rects;
    if (scale_ == 1) {
        // Unscaled, at the letter box's offset: a window larger than the frame has black bars.
        if (fresh && (s->w != w_ || s->h != h_)) SDL_FillRect(s, nullptr, 0);
        for (int i = 0; i < n; ++i) {
            const pixman_box32_t& b = boxes[i];
            // Boxes are in frame coordinates; the right and bottom ends are cut so that the
            // shifted copy stays inside the surface.
            const int x0 = b.x1, x1 = std::min(b.x2, s->w - offX_), y0 = b.y1, y1 = std::min(b.y2, s->h - offY_);
            if (x0 >= x1 || y0 >= y1) continue;
            for (int y = y0; y < y1; ++y)
                std::memcpy(static_cast<uint8_t*>(s->pixels) + std::size_t(y + offY_) * std::size_t(s->pitch) +
                                std::size_t(x0 + offX_) * 4,
                            Frame.Row(y) + x0, std::size_t(x1 - x0) * 4);
            rects.push_back(SDL_Rect{x0 + offX_, y0 + offY_, x1 - x0, y1 - y0});
        }
        // One rectangle for the whole window also brings the newly cleared bars to the screen.
        if (fresh) rects.assign(1, SDL_Rect{0, 0, s->w, s->h});
    } else {
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, s->w, s->h, static_cast<uint32_t*>(s->pixels), s->pitch);
        if (!dst) return false;
        if (fresh) {
            pixman_color_t black{0, 0, 0, 0xFFFF};
            pixman_box32_t whole{0, 0, s->w, s->h};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &black, 1, &whole);
        }
        pixman_transform_t t;
        // Pixman transforms map destination to source, hence the inverse scale and the negative
        // offset: at scale 2 and offset 160, window x = 800 reads frame x = 800 / 2 - 80 = 320.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1.0 / scale_), pixman_double_to_fixed(1.0 / scale_));
        pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-offX_ / scale_), pixman_double_to_fixed(-offY_ / scale_));
        pixman_image_set_transform(Frame.Image, &t);
        pixman_image_set_filter(Frame.Image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        for (int i = 0; i < n; ++i) {
            const pixman_box32_t& b = boxes[i];
            // Bilinear filtering lets a changed pixel affect its neighbours' output, so the box
            // grows by one frame pixel per side: 10 to 12 at scale 2 and offset 160 covers window
            // x 178 to 186. The limits keep it out of the bars.
            int x0 = std::max(offX_, offX_ + int(std::floor((b.x1 - 1) * scale_)));
            int y0 = std::max(offY_, offY_ + int(std::floor((b.y1 - 1) * scale_)));
            int x1 = std::min(offX_ + int(w_ * scale_), offX_ + int(std::ceil((b.x2 + 1) * scale_)));
            int y1 = std::min(offY_ + int(h_ * scale_), offY_ + int(std::ceil((b.y2 + 1) * scale_)));
            if (x0 >= x1 || y0 >= y1) continue;
            // Source and destination positions are equal because the transform already contains
            // the offset.
            pixman_image_composite32(PIXMAN_OP_SRC, Frame.Image, nullptr, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
            rects.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        }
        // The frame's image outlives this call, so the transform and filter are reset; later reads
        // through it would otherwise be scaled.
        pixman_image_set_transform(Frame.Image, nullptr);
        pixman_image_set_filter(Frame.Image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_unref(dst);
        if (fresh) rects.assign(1, SDL_Rect{0, 0, s->w, s->h});
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
    return fresh;
}
