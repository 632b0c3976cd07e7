#pragma once
// Level files: 128-byte records of signed 32-bit little-endian values.
// Record 0 holds the last column and row index, record 1 is unused, record 2 the
// grid origin in pixels; then the cells of three grids row by row, one record each.
// Only the first grid is played; the other two are written empty.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct LevelGrid {
    int OriginX = 0, OriginY = 0;
    std::vector<std::vector<int32_t>> Rows;  // Rows[y][x]: 0 empty, else block kind + 1
};

constexpr int LevelRecordSize = 128;
constexpr int LevelMaxCells = 41;  // indexes 0..40 on each axis

// Throws std::invalid_argument for an empty grid, ragged rows or more than 41 columns or rows.
std::vector<uint8_t> LevelBytes(const LevelGrid& G);
bool WriteLevel(const std::string& Path, const LevelGrid& G);
