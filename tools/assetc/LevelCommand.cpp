// assetc level <stage.txt> <output>: a text grid (see StageText.h) to a level file.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Commands.h"
#include "LevelWriter.h"
#include "StageText.h"

namespace {

// Returns 2 for wrong usage and 1 when reading or writing fails.
int RunLevel(const std::vector<std::string>& Args) {
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: assetc level <stage.txt> <output>\n");
        return 2;
    }
    LevelGrid G;
    std::string error;
    // The reader's error text is printed as it stands, so it has to name the file itself.
    if (!ReadStageText(Args[0], G, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    try {
        // A false result concerns the output file, while invalid_argument concerns the grid, so
        // that message names the input instead.
        if (!WriteLevel(Args[1], G)) {
            std::fprintf(stderr, "%s:0: cannot write\n", Args[1].c_str());
            return 1;
        }
    } catch (const std::invalid_argument& E) {
        std::fprintf(stderr, "%s:0: %s\n", Args[0].c_str(), E.what());
        return 1;
    }
    return 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("level", "<stage.txt> <output>: a stage grid to a level file", RunLevel);
