/*
 * Turns a grid of cells into fixed-size level records. LevelBytes checks the whole grid before
 * writing anything, and every record goes through PutRecord, which keeps the 128-byte spacing.
 */
#include "LevelWriter.h"

#include "LittleEndian.h"

namespace {

void PutRecord(std::vector<uint8_t>& Out, int32_t A, int32_t B = 0) {
    Put32(Out, static_cast<uint32_t>(A));
    Put32(Out, static_cast<uint32_t>(B));
    Out.resize(Out.size() + LevelRecordSize - 8, 0);
}

}  // namespace

std::vector<uint8_t> LevelBytes(const LevelGrid& G) {
    const size_t Height = G.Rows.size();
    // The empty case must be refused first, because Rows[0] is read next.
    if (Height == 0 || Height > LevelMaxCells) throw std::invalid_argument("level: 1..41 rows");
    const size_t Width = G.Rows[0].size();
    if (Width == 0 || Width > LevelMaxCells) throw std::invalid_argument("level: 1..41 columns");
    for (const auto& Row : G.Rows)
        if (Row.size() != Width) throw std::invalid_argument("level: rows of different lengths");

    std::vector<uint8_t> Out;
    // Three leading records plus three grids: a 2 by 2 level has 3 + 12 = 15 records, or 1920
    // bytes.
    Out.reserve(LevelRecordSize * (3 + 3 * Width * Height));
    PutRecord(Out, static_cast<int32_t>(Width - 1), static_cast<int32_t>(Height - 1));
    PutRecord(Out, 0);
    PutRecord(Out, G.OriginX, G.OriginY);
    for (const auto& Row : G.Rows)
        for (int32_t Cell : Row) PutRecord(Out, Cell);
    for (size_t I = 0; I < 2 * Width * Height; ++I) PutRecord(Out, 0);
    return Out;
}

bool WriteLevel(const std::string& Path, const LevelGrid& G) { return SaveBytes(Path, LevelBytes(G)); }
