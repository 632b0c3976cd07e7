/*
 * Tests the level writer on small grids made in memory, then the 25 stage files on disk. Both go
 * through the same reader, which takes a file as fixed-size records: three of header, then three
 * grids of equal size, of which only the first may hold blocks. The stage tests then work on that
 * first grid, checking where blocks stand, which kinds occur and how many hits each stage takes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Harness.h"
#include "LevelWriter.h"

namespace {

// A file that cannot be opened gives an empty vector, which callers must check for.
std::vector<uint8_t> ReadAll(const std::string& Path) {
    std::ifstream F(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(F), {});
}

// Reads the 32-bit value number Field of a record. There is no bounds check, so the caller has to
// know that the record exists.
int32_t Int(const std::vector<uint8_t>& B, size_t Record, int Field = 0) {
    int32_t V;
    std::memcpy(&V, B.data() + Record * LevelRecordSize + Field * 4, 4);
    return V;
}

// A level file read back and checked against its format.
struct Level {
    int LastX = -1, LastY = -1, OriginX = 0, OriginY = 0;
    std::vector<int32_t> Grid1;  // row by row
    bool OtherGridsEmpty = true;

    // The expectations here do not stop the test, so a bad size returns early with Grid1 empty.
    // Callers must check for that before they use At.
    static Level Read(const std::vector<uint8_t>& B) {
        Level L;
        EXPECT_EQ(B.size() % LevelRecordSize, 0u);
        EXPECT_GE(B.size(), 3u * LevelRecordSize);
        if (B.size() < 3u * LevelRecordSize) return L;
        L.LastX = Int(B, 0, 0);
        L.LastY = Int(B, 0, 1);
        L.OriginX = Int(B, 2, 0);
        L.OriginY = Int(B, 2, 1);
        EXPECT_TRUE(L.LastX >= 0 && L.LastX <= 40 && L.LastY >= 0 && L.LastY <= 40);
        // The header holds last indices, not counts, hence the + 1. LastX 2 and LastY 1 mean 6
        // cells, and the file must have 3 + 3 * 6 = 21 records.
        const size_t Cells = static_cast<size_t>(L.LastX + 1) * static_cast<size_t>(L.LastY + 1);
        EXPECT_EQ(B.size(), (3 + 3 * Cells) * LevelRecordSize);
        if (B.size() != (3 + 3 * Cells) * LevelRecordSize) return L;
        for (size_t I = 0; I < Cells; ++I) L.Grid1.push_back(Int(B, 3 + I));
        for (size_t I = Cells; I < 3 * Cells; ++I) L.OtherGridsEmpty &= Int(B, 3 + I) == 0;
        return L;
    }
    int At(int X, int Y) const { return Grid1[static_cast<size_t>(Y * (LastX + 1) + X)]; }
};

// Kind 4 is a block too, but it is not breakable and so adds neither to the count nor to the hits.
bool Breakable(int V) { return V == 2 || V == 3 || (V >= 10 && V <= 15) || (V >= 20 && V <= 25); }
int Hits(int V) { return V == 2 ? 2 : V == 3 ? 4 : Breakable(V) ? 1 : 0; }

}  // namespace

TEST(LevelWriter, SmallestGridIsSixRecordsAndHeaderFieldsLandInPlace) {
    LevelGrid G;
    G.OriginX = -3;
    G.OriginY = 70;
    G.Rows = {{12}};
    const std::vector<uint8_t> B = LevelBytes(G);
    ASSERT_EQ(B.size(), 6u * LevelRecordSize);
    EXPECT_EQ(Int(B, 0, 0), 0);
    EXPECT_EQ(Int(B, 0, 1), 0);
    EXPECT_EQ(Int(B, 2, 0), -3);
    EXPECT_EQ(Int(B, 2, 1), 70);
    EXPECT_EQ(Int(B, 3), 12);
    EXPECT_EQ(Int(B, 4), 0);
    EXPECT_EQ(Int(B, 5), 0);
}

TEST(LevelWriter, CellsAreStoredRowByRow) {
    LevelGrid G;
    G.Rows = {{1, 2, 3}, {4, 5, 6}};
    const Level L = Level::Read(LevelBytes(G));
    EXPECT_EQ(L.LastX, 2);
    EXPECT_EQ(L.LastY, 1);
    EXPECT_EQ(L.At(2, 0), 3);
    EXPECT_EQ(L.At(0, 1), 4);
    EXPECT_TRUE(L.OtherGridsEmpty);
}

// Indices run to 40 at most, so 41 cells a side is the largest grid and 42 is the first size
// refused. The largest one is written as well, to show that the limit itself is allowed.
TEST(LevelWriter, RejectsGridsTheGameCannotHold) {
    LevelGrid Empty, Ragged, Wide, Tall;
    Ragged.Rows = {{1, 2}, {1}};
    Wide.Rows = {std::vector<int32_t>(42, 10)};
    Tall.Rows = std::vector<std::vector<int32_t>>(42, {10});
    for (const LevelGrid* G : {&Empty, &Ragged, &Wide, &Tall}) EXPECT_THROW(LevelBytes(*G), std::invalid_argument);
    LevelGrid Largest;
    Largest.Rows = std::vector<std::vector<int32_t>>(41, std::vector<int32_t>(41, 10));
    EXPECT_EQ(LevelBytes(Largest).size(), (3u + 3u * 41 * 41) * LevelRecordSize);
}

// Every shipped stage: the format, the field, the block kinds, and the cage's room.
TEST(LevelFiles, EveryStageIsPlayable) {
    const std::set<int> Kinds = {0, 2, 3, 4, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25};
    const std::set<int> CageStages = {4, 11, 18, 25};
    for (int Stage = 1; Stage <= 25; ++Stage) {
        SCOPED_TRACE("stage " + std::to_string(Stage));
        const std::vector<uint8_t> B = ReadAll(std::string(TALLOWICK_RUN_DIR) + "/Data/data" + std::to_string(Stage));
        ASSERT_FALSE(B.empty());
        const Level L = Level::Read(B);
        ASSERT_FALSE(L.Grid1.empty());
        EXPECT_TRUE(L.OtherGridsEmpty);
        int BreakableCount = 0;
        for (int Y = 0; Y <= L.LastY; ++Y)
            for (int X = 0; X <= L.LastX; ++X) {
                const int V = L.At(X, Y);
                EXPECT_TRUE(Kinds.count(V)) << "cell " << X << "," << Y << " = " << V;
                if (V == 0) continue;
                BreakableCount += Breakable(V);
                const int Left = 172 + L.OriginX + 37 * X, Top = L.OriginY + 20 * Y;
                // A block is 37 by 20. With OriginX 0, column 15 ends at 764 and fits, while
                // column 16 would end at 801, one too far.
                EXPECT_TRUE(Left >= 172 && Left + 37 <= 800 && Top >= 0 && Top + 20 <= 420)
                    << "block " << X << "," << Y << " outside the field";
                // The cage stands at (400, 50) with its top from Y -10.
                if (CageStages.count(Stage)) {
                    // An overlap test: the block starts left of 580, ends right of 390 and has its
                    // top above 260. Blocks that only touch the side edges pass.
                    EXPECT_FALSE(Left < 580 && Left + 37 > 390 && Top < 260)
                        << "block " << X << "," << Y << " in the cage";
                }
            }
        EXPECT_GT(BreakableCount, 0);
    }
}

// One-hit colours come first, then two-hit, four-hit, bombs and gold, and the
// stages get harder over the game.
TEST(LevelFiles, KindsArriveInOrderAndWorkRises) {
    // Numbers the families in the order they should first appear. Zero would fall into the last
    // one, so empty cells are skipped before this is called.
    auto Family = [](int V) { return V >= 20 ? 3 : V >= 10 ? 0 : V == 2 ? 1 : V == 3 ? 2 : 4; };
    std::vector<int> FirstStage(5, 0);
    std::vector<double> Work(4, 0);
    for (int Stage = 1; Stage <= 25; ++Stage) {
        const Level L = Level::Read(ReadAll(std::string(TALLOWICK_RUN_DIR) + "/Data/data" + std::to_string(Stage)));
        int StageHits = 0;
        for (int V : L.Grid1) {
            if (V <= 0) continue;
            // Zero means not seen yet. Stages are read in rising order, so the first one stored is
            // the earliest.
            if (!FirstStage[Family(V)]) FirstStage[Family(V)] = Stage;
            StageHits += Hits(V);
        }
        // Stages 1-8, 9-16 and 17-24 fill the first three slots and stage 25 falls alone into the
        // fourth. The last comparison therefore joins two slots and divides by nine.
        Work[(Stage - 1) / 8] += StageHits;
    }
    EXPECT_EQ(FirstStage[0], 1);
    // A family that never appears keeps 0 and fails here as well.
    for (int F = 1; F < 5; ++F) EXPECT_GT(FirstStage[F], FirstStage[F - 1]) << "family " << F;
    EXPECT_LT(Work[0] / 8, Work[1] / 8);
    EXPECT_LT(Work[1] / 8, (Work[2] + Work[3]) / 9);
}
