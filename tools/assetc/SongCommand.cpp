// assetc song <song.txt> <output.xm>: compiles a song (notation in src/content/SongCompiler.h).
#include <cstdio>

#include "Commands.h"
#include "SongCompiler.h"

namespace {

int RunSong(const std::vector<std::string>& Args) {
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: assetc song <song.txt> <output.xm>\n");
        return 2;
    }
    // Compile errors arrive as exceptions whose text is printed as it is, while a failed write
    // arrives as false. Both exit with 1, and wrong usage with 2.
    try {
        // The song is compiled before WriteXm is entered, so a song that throws never reaches the
        // writing step.
        if (!WriteXm(Args[1], CompileSong(Args[0]))) {
            std::fprintf(stderr, "%s: cannot write\n", Args[1].c_str());
            return 1;
        }
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    return 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("song", "<song.txt> <output.xm>: compile a song to a tracker module", RunSong);
