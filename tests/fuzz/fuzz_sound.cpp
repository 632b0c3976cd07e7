// The effect sound reader on arbitrary bytes, as a wave file of a scratch
// folder, with the mixer on the dummy driver: what opens plays and stops. The
// mixer is started afresh now and then, which frees the sounds opened so far.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "LittleEndian.h"
#include "Scratch.h"
#include "Sound.h"

namespace {

int g_opened = 0;

void startMixer() {
    if (!SoundInit(44100, 8)) std::abort();
    g_opened = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    startMixer();
    // The sounds still open are freed before the leak check at exit.
    std::atexit(SoundClose);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string path = ScratchDir() + "/e.wav";
    if (!SaveBytes(path, std::vector<uint8_t>(Data, Data + Size))) std::abort();
    const int stream = SoundStreamOpen(path);
    if (stream == 0) return 0;
    if (SoundStreamPlay(-1, stream) >= 0) SoundStreamStop(stream);
    if (++g_opened >= 32) {
        SoundClose();
        startMixer();
    }
    return 0;
}
