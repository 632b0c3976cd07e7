#pragma once
// Plays a music file through SDL_mixer on SDL's disk audio driver, as fast as the
// machine allows, and hands back what the mixer produced. For checking songs.
#include <cstdint>
#include <string>
#include <vector>

struct MusicRender {
    std::vector<int16_t> Samples;  // interleaved stereo at 44100 Hz
    std::string Decoder;           // the mixer's module decoder
    double Duration = -1;          // seconds of one pass, as the mixer reports it
    bool StillPlaying = false;     // the song was still playing when the render stopped
    std::string Error;             // empty on success
};

// Renders Seconds of the song played Loops times (-1 forever). Starts and stops SDL's
// audio subsystem itself, so no other audio may be open in the process.
MusicRender RenderMusic(const std::string& Path, double Seconds, int Loops);
