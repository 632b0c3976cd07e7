/*
 * Turns text drawings of stages into block grids, and those grids into SVG markup that image
 * templates can insert. AddStageVars drives the whole path: it reads the manifest's stage list,
 * has ReadStageText parse each file into a LevelGrid, passes that to StageMarkup and stores the
 * result as a text variable on the images. Parse errors travel as a false result with a message
 * until AddStageVars turns them into an exception.
 */
#include "StageText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace {

// Plain blocks count from 10 and bomb blocks from 20 in the same colour order, so 'b' is 12 and
// 'B' is 22. StageMarkup relies on that distance of 10. An unknown character gives -1, which no
// valid cell uses.
int cellValue(char C) {
    static const std::string Plain = "rgbynm", Bombs = "RGBYNM";
    if (C == '.') return 0;
    if (C == '2') return 2;
    if (C == '4') return 3;
    if (C == '$') return 4;
    if (size_t I = Plain.find(C); I != std::string::npos) return 10 + static_cast<int>(I);
    if (size_t I = Bombs.find(C); I != std::string::npos) return 20 + static_cast<int>(I);
    return -1;
}

}  // namespace

bool ReadStageText(const std::string& Path, LevelGrid& Grid, std::string& Error) {
    auto fail = [&](int Line, const std::string& What) {
        Error = Path + ":" + std::to_string(Line) + ": " + What;
        return false;
    };
    std::ifstream In(Path);
    if (!In) return fail(0, "cannot open");
    // Parsing fills a local grid that is moved to the caller only at the end, so a failed read
    // leaves Grid as it was.
    LevelGrid G;
    bool InGrid = false, HaveOrigin = false;
    size_t Width = 0;
    std::string Line;
    for (int N = 1; std::getline(In, Line); ++N) {
        while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ')) Line.pop_back();
        // Comments are dropped inside the grid too and take up no row, whereas an empty line there
        // counts as a row of empty cells.
        if (!Line.empty() && Line[0] == '#') continue;
        if (!InGrid) {
            std::istringstream S(Line);
            std::string Word;
            if (!(S >> Word)) continue;
            if (Word == "origin") {
                if (!(S >> G.OriginX >> G.OriginY)) return fail(N, "origin needs X and Y");
                HaveOrigin = true;
            } else if (Word == "grid") {
                InGrid = true;
            } else {
                return fail(N, "unknown line '" + Word + "'");
            }
            continue;
        }
        std::vector<int32_t> Row;
        for (char C : Line) {
            const int V = cellValue(C);
            if (V < 0) return fail(N, std::string("unknown cell '") + C + "'");
            Row.push_back(V);
        }
        // The widest row is known only after the last line, so padding has to wait until the loop
        // is done.
        Width = std::max(Width, Row.size());
        G.Rows.push_back(std::move(Row));
    }
    if (!HaveOrigin) return fail(0, "no origin line");
    while (!G.Rows.empty() && G.Rows.back().empty()) G.Rows.pop_back();
    // Makes the grid rectangular: with a widest row of 12, a row of 9 cells gains three zeros.
    for (auto& Row : G.Rows) Row.resize(Width, 0);
    Grid = std::move(G);
    return true;
}

std::string StageMarkup(const LevelGrid& G) {
    std::string s;
    for (std::size_t r = 0; r < G.Rows.size(); ++r)
        for (std::size_t c = 0; c < G.Rows[r].size(); ++c) {
            const int v = G.Rows[r][c];
            if (v <= 0) continue;
            // Cells are 37 pixels apart across and 20 down. With an origin of 0, 0, column 2 of
            // row 3 lands at x = 172 + 74 = 246 and y = 60.
            const int x = 172 + G.OriginX + 37 * int(c), y = G.OriginY + 20 * int(r);
            // A bomb block is drawn as its plain colour with the bomb on top: 23 uses #blk13. The
            // bomb's element must come second, because SVG paints in document order.
            const int look = v >= 20 ? v - 10 : v;
            s += "<use xlink:href=\"#blk" + std::to_string(look) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                 std::to_string(y) + "\"/>";
            if (v >= 20)
                s += "<use xlink:href=\"#bomb\" x=\"" + std::to_string(x + 3) + "\" y=\"" + std::to_string(y + 1) +
                     "\"/>";
        }
    return s;
}

void AddStageVars(const std::string& Path, ImageManifest& M) {
    std::ifstream in(Path);
    const nlohmann::json j = nlohmann::json::parse(in);
    if (!j.contains("stages")) return;
    const std::filesystem::path dir = std::filesystem::path(Path).parent_path();
    for (const auto& [var, file] : j["stages"].items()) {
        const std::string stage = (dir / file.get<std::string>()).string();
        LevelGrid g;
        std::string error;
        if (!ReadStageText(stage, g, error)) throw std::runtime_error(error);
        TemplateValue v;
        // Marks the value as text, so a template field inserts the markup unchanged instead of
        // formatting a number.
        v.IsText = true;
        v.Text = StageMarkup(g);
        // Only images already in M receive the variable, so they must be loaded before this call.
        for (ImageEntry& e : M.Images) e.Vars.push_back({var, {v}});
    }
}
