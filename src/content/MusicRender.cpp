/*
 * Renders a song to memory by letting SDL_mixer play into a discarded file while a post-mix
 * callback copies the samples. RenderMusic sets up the driver, polls until enough samples have
 * arrived, then shuts audio down and trims the result. The callback runs on SDL's audio thread, so
 * the sample vector is shared under the lock in Capture.
 */
#include "MusicRender.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <mutex>

namespace {

struct Capture {
    std::mutex Lock;
    std::vector<int16_t>* Out = nullptr;
    size_t Wanted = 0;
};

void SDLCALL Collect(void* User, Uint8* Stream, int Length) {
    auto* C = static_cast<Capture*>(User);
    std::lock_guard<std::mutex> G(C->Lock);
    const auto* S = reinterpret_cast<const int16_t*>(Stream);
    const size_t N = static_cast<size_t>(Length) / 2;
    // A whole buffer is appended while any sample is still wanted, so the end may overshoot;
    // RenderMusic cuts it.
    if (C->Out->size() < C->Wanted) C->Out->insert(C->Out->end(), S, S + N);
}

// Sets an environment variable for its own lifetime. The old value is copied, since setenv may
// invalidate the pointer from getenv, and had_ tells an unset variable from an empty one. Name is
// kept as a pointer and must outlive the object.
class ScopedEnv {
public:
    ScopedEnv(const char* Name, const char* Value) : name_(Name) {
        if (const char* Old = std::getenv(Name)) {
            had_ = true;
            old_ = Old;
        }
        setenv(Name, Value, 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

}  // namespace

MusicRender RenderMusic(const std::string& Path, double Seconds, int Loops) {
    MusicRender R;
    // SDL reads these while opening audio, so they must be set before the subsystem starts.
    ScopedEnv Driver("SDL_AUDIODRIVER", "disk"), File("SDL_DISKAUDIOFILE", "/dev/null"), Delay("SDL_DISKAUDIODELAY", "0");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        R.Error = SDL_GetError();
        return R;
    }
    Mix_Init(MIX_INIT_MOD);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        R.Error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return R;
    }
    for (int I = 0; I < Mix_GetNumMusicDecoders(); ++I) {
        const std::string D = Mix_GetMusicDecoder(I);
        if (D == "MODPLUG" || D == "XMP" || D == "MIKMOD") R.Decoder = D;
    }
    Capture C;
    C.Out = &R.Samples;
    // Counts single samples, not stereo pairs: 1.5 seconds is 66150 pairs, or 132300 samples.
    C.Wanted = static_cast<size_t>(Seconds * 44100) * 2;
    Mix_Music* M = Mix_LoadMUS(Path.c_str());
    if (!M) {
        R.Error = Mix_GetError();
    } else {
        R.Duration = Mix_MusicDuration(M);
        Mix_SetPostMix(Collect, &C);
        Mix_PlayMusic(M, Loops);
        // Gives up after 120000 sleeps of at least 1 ms, about two minutes, and keeps what has
        // arrived.
        for (int Waited = 0; Waited < 120000; ++Waited) {
            {
                // The inner scope releases the lock before the sleep, so the callback can append
                // meanwhile.
                std::lock_guard<std::mutex> G(C.Lock);
                if (R.Samples.size() >= C.Wanted) break;
            }
            SDL_Delay(1);
        }
        // Must be read before the halt, which would make it false every time.
        R.StillPlaying = Mix_PlayingMusic() != 0;
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_FreeMusic(M);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> G(C.Lock);
    if (R.Samples.size() > C.Wanted) R.Samples.resize(C.Wanted);
    return R;
}
