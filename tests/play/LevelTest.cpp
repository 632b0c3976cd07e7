/*
 * Checks how a stage is read from its level file and built into blocks, bat, ball and key picture.
 * The tests write small files into the fixture's Data directory, either record by record or
 * through writeLevel, then call LoadLevelFile and CreateBlocks, or BuildLevel for the whole stage.
 * Loading fills the form's grids and CreateBlocks turns cells into sprites, so the load has to
 * come first. Results are read from the shared form and the sprite engine, which tests with
 * several cases clear between them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "PlayStateFixture.h"

namespace {

// A level file of raw records: each gives the first two integers of one 128-byte record.
void writeRecords(const std::string& Path, const std::vector<std::pair<int32_t, int32_t>>& Records) {
    // The bytes start as zeros, so the 120 bytes after the two integers of a record are zero.
    std::vector<char> bytes(Records.size() * 128, 0);
    for (std::size_t i = 0; i < Records.size(); ++i)
        for (int b = 0; b < 4; ++b) {
            // Writes the lowest byte first, whatever the host's byte order. The cast to unsigned
            // keeps the shift well defined for negative values: -1 becomes four bytes of FF.
            bytes[i * 128 + b] = char(uint32_t(Records[i].first) >> (8 * b));
            bytes[i * 128 + 4 + b] = char(uint32_t(Records[i].second) >> (8 * b));
        }
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(Path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Header records, then Cells cell records of value V.
std::vector<std::pair<int32_t, int32_t>> file(int32_t LastX, int32_t LastY, int64_t Cells, int32_t V = 10) {
    // The first record holds the last column and row index, not the counts, and the third holds
    // the offset of the blocks in pixels.
    std::vector<std::pair<int32_t, int32_t>> r{{LastX, LastY}, {0, 0}, {5, 40}};
    for (int64_t i = 0; i < Cells; ++i) r.push_back({V, 0});
    return r;
}

using LevelFile = PlayStateFixture;

TEST_F(LevelFile, OneCellGridIsSixRecordsAndPlacesItsBlock) {
    // Last indices 0 and 0 mean one cell, so three header records are followed by one cell for
    // each of the three grids.
    writeRecords("Data/data1", {{0, 0}, {77, 77}, {5, 40}, {10, 0}, {7, 0}, {8, 0}});
    ASSERT_TRUE(LoadLevelFile(LevelFileName()));
    EXPECT_EQ(form.Grid1[0][0], 10);
    EXPECT_EQ(form.Grid2[0][0], 7);
    EXPECT_EQ(form.Grid3[0][0], 8);
    CreateBlocks();
    ASSERT_EQ(countNamed("block"), 1);
    const TBlock* b = static_cast<TBlock*>(engine->Items(0));
    // A block's kind is its cell value less one, so 10 gives kind 9 and a cell of 0 can stand for
    // no block.
    EXPECT_EQ(b->Kind, 9);
    EXPECT_FLOAT_EQ(b->X, 172 + 5);
    EXPECT_FLOAT_EQ(b->Y, 40);
}

TEST_F(LevelFile, BlocksGoColumnByColumnAndOnlyBreakableOnesCount) {
    // Row 0: plain, gold, empty, negative; row 1: unknown kinds 4 and 16 and 99, then a bomb block.
    LevelGrid g;
    // The unknown kinds 4, 16 and 99 are written as 5, 17 and 100, one above the kind.
    g.Rows = {{10, 4, 0, -3}, {5, 17, 100, 20}};
    writeLevel(1, g);
    ASSERT_TRUE(LoadLevelFile(LevelFileName()));
    CreateBlocks();
    // The plain block (10) and the bomb block (20) count. The gold one (4) is created too, but
    // only raises GoldBlocks.
    EXPECT_EQ(form.BlocksLeft, 2);
    EXPECT_EQ(form.GoldBlocks, 1);
    // Equal depths: the newest block stands first in the engine's list.
    std::vector<int> kinds;
    for (int i = 0; i < engine->Count(); ++i)
        if (engine->Items(i)->Name == "block") kinds.push_back(static_cast<TBlock*>(engine->Items(i))->Kind);
    EXPECT_EQ(kinds, (std::vector<int>{19, 3, 9}));
}

// LastX and LastY are last indices, so 45 asks for 46 columns. Cells is how many cell records
// really follow the header, which may be fewer than the size asks for.
struct TOddFile {
    const char* What;
    int32_t LastX, LastY;
    int64_t Cells;
    bool Loads;
    int Blocks;  // created after an earlier stage filled the whole grid
};

TEST_F(LevelFile, OddSizesAndShortFilesLeaveAConsistentGrid) {
    // Cells are stored row by row. With a huge LastX, all 100 cells therefore belong to row 0, and
    // only columns 0 to 40 of it are kept, which makes 41 blocks.
    const TOddFile cases[] = {
        {"columns beyond the grid: only 0..40 are stored", 45, 0, 3 * 46, true, 41},
        {"rows beyond the grid", 0, 50, 3 * 51, true, 41},
        {"a huge size ends with the file", 0x7FFFFFFF, 3, 100, true, 41},
        {"both sizes near 2^31 end with the file", 0x7FFFFFFF, 0x7FFFFFFE, 100, true, 41},
        {"cells the file does not reach are empty", 3, 3, 5, true, 5},
        {"a negative size reads no cells", -1, 3, 10, true, 0},
        {"no cells at all", 10, 10, 0, true, 0},
    };
    for (const TOddFile& c : cases) {
        SCOPED_TRACE(c.What);
        // The stage before filled every cell.
        for (int x = 0; x <= 40; ++x)
            for (int y = 0; y <= 40; ++y) form.Grid1[x][y] = 11;
        writeRecords("Data/data1", file(c.LastX, c.LastY, c.Cells));
        EXPECT_EQ(LoadLevelFile(LevelFileName()), c.Loads);
        // Sprites and count of the case before must go, or they would be added to this one.
        clearEngine();
        form.BlocksLeft = 0;
        CreateBlocks();
        EXPECT_EQ(form.BlocksLeft, c.Blocks);
    }
}

TEST_F(LevelFile, MissingOrHeaderlessFileBuildsAnEmptyStageWithAMessage) {
    writeRecords("Data/data2", {{3, 3}, {0, 0}});  // ends before its third record
    // Stage 2 has a file that is too short and stage 7 has none. Both must end the same way.
    for (int level : {2, 7}) {
        SCOPED_TRACE(level);
        form.Level = level;
        messages.clear();
        BuildLevel();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("data" + std::to_string(level)), std::string::npos);
        // A last index of -1 stands for a grid without columns.
        EXPECT_EQ(form.GridLastX, -1);
        EXPECT_EQ(countNamed("block"), 0);
        EXPECT_EQ(form.BlocksLeft, 0);
        // The rest of the stage stands: bat, held ball, key picture.
        ASSERT_NE(form.Bat, nullptr);
        ASSERT_EQ(form.BallCount, 1);
        EXPECT_TRUE(form.Balls[0]->Held);
        EXPECT_NE(form.KeyImage, nullptr);
        PlayFinish();
    }
}

// A level path that is no regular file is a missing file (no exception, no
// endless read of /dev/zero).
TEST_F(LevelFile, PathsThatAreNoRegularFileReadAsMissing) {
    // A directory, a pipe and a device behind a link. Opening a pipe for reading normally blocks
    // until a writer comes, so a loader that simply opened it would hang the test.
    ASSERT_EQ(::mkdir("Data/data1", 0755), 0);
    ASSERT_EQ(::mkfifo("Data/data2", 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", "Data/data3"), 0);
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        form.Level = level;
        EXPECT_FALSE(LoadLevelFile(LevelFileName()));
        EXPECT_EQ(form.GridLastX, -1);
    }
}

TEST_F(LevelFile, NameOnlyForStagesOneToTwentyFive) {
    // 1 and 25 are the ends of the valid range, and 0 and 26 lie just outside it. The name has a
    // backslash, yet the loader finds the file written as Data/data1.
    for (auto [level, name] : std::vector<std::pair<int, std::string>>{
             {1, "Data\\data1"}, {25, "Data\\data25"}, {0, ""}, {26, ""}}) {
        form.Level = level;
        EXPECT_EQ(LevelFileName(), name);
    }
}

// KeyStart is the key picture the stage begins with, and KeyPart the part it has to give, with 0
// for none.
struct TStageCase {
    int Level;
    int KeyStart, KeyPart;
    bool Cage;
    int SceneBefore, SceneAfter;  // -1 for none
};

TEST_F(LevelFile, EachStageSetsItsKeyCageAndScenes) {
    const TStageCase cases[] = {
        {1, 0, 11, false, 0, -1},  {2, 11, 12, false, -1, -1}, {3, 14, 13, false, -1, 1},
        {4, 15, 0, true, -1, 2},   {5, 0, 0, false, -1, -1},   {11, 25, 0, true, -1, 3},
        {12, 0, 0, false, -1, -1}, {18, 35, 0, true, -1, 4},   {19, 0, 0, false, -1, -1},
        {24, 44, 43, false, -1, -1}, {25, 45, 0, true, -1, 5},
    };
    for (const TStageCase& c : cases) {
        SCOPED_TRACE(c.Level);
        writeLevel(c.Level, row({10, 10}));
        form.Level = c.Level;
        // 99 is no scene of the table, so it shows that an index is left alone when its flag is
        // off.
        form.SceneBeforeIndex = form.SceneAfterIndex = 99;
        SetScore(1230);
        BuildLevel();
        EXPECT_EQ(form.KeyImageState, c.KeyStart);
        EXPECT_EQ(form.KeyPartType, c.KeyPart);
        EXPECT_EQ(form.KeyPartPending, c.KeyPart != 0);
        EXPECT_EQ(form.CageLevel, c.Cage);
        EXPECT_EQ(form.Cage != nullptr, c.Cage);
        EXPECT_EQ(form.SceneBeforeLevel, c.SceneBefore >= 0);
        EXPECT_EQ(form.SceneBeforeIndex, c.SceneBefore >= 0 ? c.SceneBefore : 99);
        EXPECT_EQ(form.SceneAfterLevel, c.SceneAfter >= 0);
        EXPECT_EQ(form.SceneAfterIndex, c.SceneAfter >= 0 ? c.SceneAfter : 99);
        // The running score starts from the committed one.
        EXPECT_EQ(form.Points, 1230);
        EXPECT_EQ(form.BlocksLeft, 2);
        PlayFinish();
    }
}

}  // namespace
