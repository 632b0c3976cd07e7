// assetc sound <recipe.txt> <output.wav>: synthesises an effect sound.
//
// A recipe is a list of "layer name=value ..." lines (fields in src/content/Synth.h),
// mixed, cut of its quiet lead-in and scaled to a peak below full scale.
// Lines starting with '#' are comments.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Commands.h"
#include "Synth.h"
#include "WavWriter.h"

namespace {

constexpr int Rate = 44100;
constexpr double Peak = 0.89;  // about -1 dB

int RunSound(const std::vector<std::string>& Args) {
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: assetc sound <recipe.txt> <output.wav>\n");
        return 2;
    }
    std::ifstream In(Args[0]);
    if (!In) {
        std::fprintf(stderr, "%s: cannot open\n", Args[0].c_str());
        return 1;
    }
    std::vector<SynthLayer> Layers;
    std::string Line;
    for (int N = 1; std::getline(In, Line); ++N) {
        std::istringstream S(Line);
        std::string Word;
        if (!(S >> Word) || Word[0] == '#') continue;
        std::string Error = "unknown line '" + Word + "'";
        if (Word == "layer") {
            SynthLayer L;
            std::string Rest;
            std::getline(S, Rest);
            Error = ParseLayer(Rest, L);
            Layers.push_back(L);
        }
        if (!Error.empty()) {
            std::fprintf(stderr, "%s:%d: %s\n", Args[0].c_str(), N, Error.c_str());
            return 1;
        }
    }
    if (Layers.empty()) {
        std::fprintf(stderr, "%s: no layers\n", Args[0].c_str());
        return 1;
    }
    if (!WriteWav(Args[1], ToPcm16(RenderLayers(Layers, Rate), Peak, true, Rate), Rate, 1)) {
        std::fprintf(stderr, "%s: cannot write\n", Args[1].c_str());
        return 1;
    }
    return 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("sound", "<recipe.txt> <output.wav>: synthesise an effect sound", RunSound);
