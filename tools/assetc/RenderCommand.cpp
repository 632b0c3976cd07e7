// assetc render <song> <output.wav> <seconds> [loops]: plays a song through the mixer
// into a stereo wave file, for listening to and measuring songs.
#include <cstdio>
#include <string>

#include "Commands.h"
#include "MusicRender.h"
#include "WavWriter.h"

namespace {

int RunRender(const std::vector<std::string>& Args) {
    if (Args.size() != 3 && Args.size() != 4) {
        std::fprintf(stderr, "usage: assetc render <song> <output.wav> <seconds> [loops]\n");
        return 2;
    }
    const MusicRender R = RenderMusic(Args[0], std::stod(Args[2]), Args.size() == 4 ? std::stoi(Args[3]) : -1);
    if (!R.Error.empty()) {
        std::fprintf(stderr, "%s: %s\n", Args[0].c_str(), R.Error.c_str());
        return 1;
    }
    std::printf("decoder %s, one pass %.2f s, still playing: %s\n", R.Decoder.c_str(), R.Duration,
                R.StillPlaying ? "yes" : "no");
    return WriteWav(Args[1], R.Samples, 44100, 2) ? 0 : 1;
}

}  // namespace

REGISTER_ASSET_COMMAND("render", "<song> <output.wav> <seconds> [loops]: play a song into a wave file", RunRender);
