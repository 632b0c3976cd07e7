// assetc level <stage.txt> <output>: a text grid to a level file.
//
// The text holds "origin X Y" and then "grid", after which every line is a row of
// cells, one character a cell:
//   .            empty
//   r g b y n m  one-hit blocks: red, green, blue, yellow, brown, magenta
//   R G B Y N M  the same colours carrying a bomb
//   2            two-hit block      4  four-hit block      $  gold block
// Lines starting with '#' are comments; shorter rows are padded with empty cells.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Commands.h"
#include "LevelWriter.h"

namespace {

int CellValue(char C) {
    static const std::string Plain = "rgbynm", Bombs = "RGBYNM";
    if (C == '.') return 0;
    if (C == '2') return 2;
    if (C == '4') return 3;
    if (C == '$') return 4;
    if (size_t I = Plain.find(C); I != std::string::npos) return 10 + static_cast<int>(I);
    if (size_t I = Bombs.find(C); I != std::string::npos) return 20 + static_cast<int>(I);
    return -1;
}

int Fail(const std::string& File, int Line, const std::string& What) {
    std::fprintf(stderr, "%s:%d: %s\n", File.c_str(), Line, What.c_str());
    return 1;
}

int RunLevel(const std::vector<std::string>& Args) {
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: assetc level <stage.txt> <output>\n");
        return 2;
    }
    std::ifstream In(Args[0]);
    if (!In) return Fail(Args[0], 0, "cannot open");
    LevelGrid G;
    bool InGrid = false, HaveOrigin = false;
    size_t Width = 0;
    std::string Line;
    for (int N = 1; std::getline(In, Line); ++N) {
        while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ')) Line.pop_back();
        if (!Line.empty() && Line[0] == '#') continue;
        if (!InGrid) {
            std::istringstream S(Line);
            std::string Word;
            if (!(S >> Word)) continue;
            if (Word == "origin") {
                if (!(S >> G.OriginX >> G.OriginY)) return Fail(Args[0], N, "origin needs X and Y");
                HaveOrigin = true;
            } else if (Word == "grid") {
                InGrid = true;
            } else {
                return Fail(Args[0], N, "unknown line '" + Word + "'");
            }
            continue;
        }
        std::vector<int32_t> Row;
        for (char C : Line) {
            const int V = CellValue(C);
            if (V < 0) return Fail(Args[0], N, std::string("unknown cell '") + C + "'");
            Row.push_back(V);
        }
        Width = std::max(Width, Row.size());
        G.Rows.push_back(std::move(Row));
    }
    if (!HaveOrigin) return Fail(Args[0], 0, "no origin line");
    while (!G.Rows.empty() && G.Rows.back().empty()) G.Rows.pop_back();
    for (auto& Row : G.Rows) Row.resize(Width, 0);
    try {
        if (!WriteLevel(Args[1], G)) return Fail(Args[1], 0, "cannot write");
    } catch (const std::invalid_argument& E) {
        return Fail(Args[0], 0, E.what());
    }
    return 0;
}

}  // namespace

REGISTER_ASSET_COMMAND("level", "<stage.txt> <output>: a stage grid to a level file", RunLevel);
