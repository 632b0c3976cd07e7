#include "Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "Shell.h"

bool LoadPictureFile(const std::string& FileName, TBitmap32& Out) {
    Out = TBitmap32{};
    SDL_Surface* loaded = IMG_Load(MapPath(FileName).c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    bool ok = s->w > 0 && s->h > 0 && SDL_LockSurface(s) == 0;
    if (ok) {
        Out.Width = s->w;
        Out.Height = s->h;
        Out.Pixels.resize(std::size_t(s->w) * std::size_t(s->h));
        for (int y = 0; y < s->h; ++y)
            std::memcpy(Out.Pixels.data() + std::size_t(y) * std::size_t(s->w),
                        static_cast<const uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch),
                        std::size_t(s->w) * 4);
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return ok;
}
