// Small helpers for building and damaging archive and record fixtures.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "ImageRecord.h"
#include "LittleEndian.h"

inline int32_t GetI32(const std::vector<uint8_t>& B, std::size_t At) {
    int32_t v;
    std::memcpy(&v, B.data() + At, 4);
    return v;
}
inline void SetI32(std::vector<uint8_t>& B, std::size_t At, int32_t V) { std::memcpy(B.data() + At, &V, 4); }

// Offset of the record header of entry Index, read from the key table.
inline std::size_t RecordOffsetOf(const std::vector<uint8_t>& B, int Index) {
    std::size_t p = std::size_t(GetI32(B, 8));
    for (int i = 0; i < Index; ++i) p += 8 + std::size_t(GetI32(B, p));
    return std::size_t(GetI32(B, p + 4 + std::size_t(GetI32(B, p))));
}

inline std::vector<uint8_t> Bytes(const std::string& S) { return std::vector<uint8_t>(S.begin(), S.end()); }

// An image record of Count solid patterns of W x H in textures of TW x TH;
// pattern i is filled with 0xFF000000 | i.
inline ImageRecordSource SolidPatterns(int Count, int W, int H, int TW, int TH, int Format = 5) {
    ImageRecordSource s;
    s.Format = Format;
    s.PatternWidth = W;
    s.PatternHeight = H;
    s.TextureWidth = TW;
    s.TextureHeight = TH;
    for (int i = 0; i < Count; ++i) s.Patterns.emplace_back(std::size_t(W) * std::size_t(H), 0xFF000000u | uint32_t(i));
    return s;
}
