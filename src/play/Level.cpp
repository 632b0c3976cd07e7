/*
 * Turns the current stage number into a playable stage. BuildLevel creates the fixed sprites, has
 * LoadLevelFile fill the grid fields of Form1, lets CreateBlocks turn the first grid into blocks,
 * resets the per-stage fields and then applies the stage's table row. The steps pass their results
 * through Form1, so Form1 and its SpriteEngine must exist beforehand, and the grids must be loaded
 * before blocks are made. A file that cannot be read gives an empty grid and a message box, and
 * the stage is still built, without blocks.
 */
#include "Level.h"

#include <algorithm>
#include <numbers>
#include <vector>

#include "Application.h"
#include "FileAccess.h"
#include "GameClasses.h"
#include "ScoreStore.h"
#include "Unit1.h"

namespace {

constexpr int kRecordSize = 128;
constexpr int kGridMax = 40;
// Three full 41 x 41 grids after the header are 630 KB; no level file is larger than this.
constexpr std::size_t kMaxLevelFileBytes = 4u << 20;

// Row 0 answers for stage numbers outside 1..25. Row 4, for example, starts with key picture 15,
// releases no part, has cage kind 0 and leads to scene 2 afterwards.
const TStageRow kStages[26] = {
    {},
    {0, 11, -1, 0, -1},  {11, 12, -1, -1, -1}, {14, 13, -1, -1, 1}, {15, 0, 0, -1, 2},   {0, 0, -1, -1, -1},
    {0, 21, -1, -1, -1}, {21, 0, -1, -1, -1},  {21, 22, -1, -1, -1}, {24, 0, -1, -1, -1}, {24, 23, -1, -1, -1},
    {25, 0, 1, -1, 3},   {0, 0, -1, -1, -1},   {0, 31, -1, -1, -1},  {31, 0, -1, -1, -1}, {31, 32, -1, -1, -1},
    {34, 0, -1, -1, -1}, {34, 33, -1, -1, -1}, {35, 0, 2, -1, 4},    {0, 0, -1, -1, -1},  {0, 41, -1, -1, -1},
    {41, 0, -1, -1, -1}, {41, 42, -1, -1, -1}, {44, 0, -1, -1, -1},  {44, 43, -1, -1, -1}, {45, 0, 3, -1, 5},
};

// Joins four bytes, lowest first, in unsigned arithmetic so that the top byte cannot overflow a
// signed shift: 2C 01 00 00 gives 300. Nothing is checked here; the caller keeps Record inside the
// file.
int32_t recordValue(const std::vector<unsigned char>& Bytes, std::size_t Record, int Field) {
    const std::size_t at = Record * kRecordSize + std::size_t(Field) * 4;
    return int32_t(uint32_t(Bytes[at]) | uint32_t(Bytes[at + 1]) << 8 | uint32_t(Bytes[at + 2]) << 16 |
                   uint32_t(Bytes[at + 3]) << 24);
}

struct TLeafPlace {
    int Kind;
    double X, Y, AngleDeg, Amplitude;
};
constexpr double kPi = std::numbers::pi;
const TLeafPlace kLeaves[6] = {
    {0, 240, 620, 60, kPi / 30}, {1, 710, 580, 0, kPi / 40},   {2, 450, 620, -30, kPi / 20},
    {3, 190, 174, 90, kPi / 40}, {4, 185, 52, 130, kPi / 40}, {5, 150, 450, 0, kPi / 80},
};

}  // namespace

const TStageRow& StageRow(int Level) { return kStages[Level >= 1 && Level <= 25 ? Level : 0]; }

std::string LevelFileName() {
    if (!Form1 || Form1->Level < 1 || Form1->Level > 25) return "";
    return "Data\\data" + std::to_string(Form1->Level);
}

bool LoadLevelFile(const std::string& FileName) {
    TForm1& f = *Form1;
    std::vector<unsigned char> bytes;
    const bool read = !FileName.empty() && ReadWholeFile(FileName, bytes, kMaxLevelFileBytes);
    const std::size_t records = bytes.size() / kRecordSize;
    // Record 2 is read below without a check, so three whole records must be there. A last index
    // of -1 makes the loops of CreateBlocks run zero times.
    if (!read || records < 3) {
        f.GridLastX = f.GridLastY = -1;
        f.GridOriginX = f.GridOriginY = 0;
        return false;
    }
    f.GridLastX = recordValue(bytes, 0, 0);
    f.GridLastY = recordValue(bytes, 0, 1);
    f.GridOriginX = recordValue(bytes, 2, 0);
    f.GridOriginY = recordValue(bytes, 2, 1);
    // A negative last index is a valid empty grid. Leaving here also keeps a zero width or height
    // out of the divisions below.
    if (f.GridLastX < 0 || f.GridLastY < 0) return true;

    // Cells the file does not reach are empty.
    const int lastX = std::min(f.GridLastX, kGridMax), lastY = std::min(f.GridLastY, kGridMax);
    for (auto* g : {&f.Grid1, &f.Grid2, &f.Grid3})
        for (int x = 0; x <= lastX; ++x)
            for (int y = 0; y <= lastY; ++y) (*g)[x][y] = 0;

    // Cell k of the file: grid k / (W * H), row by row within it.
    // W * H stays below 2^62; three grids of it may not fit 64 bits, but then the file ends first.
    const int64_t w = int64_t(f.GridLastX) + 1, h = int64_t(f.GridLastY) + 1;
    const int64_t inFile = int64_t(records) - 3;
    // Comparing by division keeps 3 * w * h from overflowing. For a 2 x 2 grid with 10 cell
    // records, 4 > 10 / 3, so 10 cells are read; with 12 or more, exactly 12.
    const int64_t cells = w * h > inFile / 3 ? inFile : 3 * w * h;
    for (int64_t k = 0; k < cells; ++k) {
        // With w = 5 and h = 2, cell 13 is x = 3, y = (13 / 5) % 2 = 0 in grid 1.
        const int64_t x = k % w, y = (k / w) % h, grid = k / (w * h);
        // Cells past the limit still use up their records, so they are skipped one by one and the
        // following rows stay aligned.
        if (x > kGridMax || y > kGridMax) continue;
        auto& g = grid == 0 ? f.Grid1 : grid == 1 ? f.Grid2 : f.Grid3;
        g[int(x)][int(y)] = recordValue(bytes, std::size_t(3 + k), 0);
    }
    return true;
}

void CreateBlocks() {
    TForm1& f = *Form1;
    const int lastX = std::min(f.GridLastX, kGridMax), lastY = std::min(f.GridLastY, kGridMax);
    for (int x = 0; x <= lastX; ++x)
        for (int y = 0; y <= lastY; ++y) {
            const int32_t v = f.Grid1[x][y];
            if (v <= 0 || !IsBlockKind(v - 1)) continue;
            // The stored value is the block kind plus one. With a zero origin, cell (2, 3) lands
            // at 172 + 74 = 246, 60.
            new TBlock(f.SpriteEngine.get(), v - 1, 172.0 + f.GridOriginX + 37.0 * x, f.GridOriginY + 20.0 * y);
        }
}

void BuildLevel() {
    TForm1& f = *Form1;
    TSpriteEngine* e = f.SpriteEngine.get();
    f.Bat = new TBita(e, "bita", 440, 530);
    f.Balls[0] = new TBall(e, 0, 480, 518, false, false);
    f.Balls[0]->Held = true;
    f.Balls[0]->Visible = false;
    if (f.Balls[0]->Shadow) f.Balls[0]->Shadow->Visible = false;
    for (int i = 0; i < 6; ++i) {
        const TLeafPlace& l = kLeaves[i];
        f.Leaves[i] = new TLeaf(e, l.Kind, l.X, l.Y, l.AngleDeg, l.Amplitude);
    }
    new TBack(e);
    for (double x : {-600.0, 200.0, 1000.0}) new TSky(e, x, 0);
    new TPanel(e, 0, 0);

    // Cleared before CreateBlocks and not touched afterwards here, so anything block creation adds
    // to them is kept.
    f.BlocksLeft = 0;
    f.GoldBlocks = 0;
    const std::string file = LevelFileName();
    if (!LoadLevelFile(file))
        ShowMessageBox("The level file \"" + file + "\" is missing or damaged.", Application().Title, miError);
    CreateBlocks();

    f.BonusChance = 0.5;
    f.BonusIconShown = false;
    f.BonusTicksLeft = 0;
    f.Points = 0;
    f.BonusTicksTotal = 0;
    f.FuseFireOn.Fill(false);
    f.MaxFallingBonuses = 1;
    f.FallingBonuses = 0;
    f.BananasMode = false;
    f.ThrowDelay = 0;
    f.ThrowDelayMax = 40;
    f.LifeLost = false;
    f.LastLifeLost = false;
    f.LevelCleared = false;

    SetupLevelKeys();
    // Replaces the zero set above: points carry on from the stored score, which PlayProcess writes
    // back when a stage is cleared.
    f.Points = GetScore();
}

void SetupLevelKeys() {
    TForm1& f = *Form1;
    const TStageRow& row = StageRow(f.Level);
    f.KeyImageState = row.KeyStart;
    f.KeyPartType = row.KeyPart;
    f.KeyPartPending = row.KeyPart != 0;
    f.CageLevel = row.CageKind >= 0;
    f.KeyImage = new TKeyImage(f.SpriteEngine.get(), f.KeyImageState, 83, 84);
    f.SceneBeforeLevel = row.SceneBefore >= 0;
    // The index keeps its old value when the row has no scene, so SceneBeforeLevel must be tested
    // before it is used; the same holds for the scene after.
    if (f.SceneBeforeLevel) f.SceneBeforeIndex = row.SceneBefore;
    f.SceneAfterLevel = row.SceneAfter >= 0;
    if (f.SceneAfterLevel) f.SceneAfterIndex = row.SceneAfter;
    f.Cage = nullptr;
    if (f.CageLevel) f.Cage = new TCage(f.SpriteEngine.get(), row.CageKind, 400, 50);
}
