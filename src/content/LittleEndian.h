/*
 * Builds wider values from Put8, so the byte order does not depend on the machine: Put32 of
 * 0x12345678 appends 78 56 34 12. SaveBytes then writes a finished buffer, replacing an existing
 * file.
 */
#pragma once
// Appending little-endian values to a byte buffer.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline void Put8(std::vector<uint8_t>& Out, uint32_t V) { Out.push_back(static_cast<uint8_t>(V)); }
inline void Put16(std::vector<uint8_t>& Out, uint32_t V) {
    Put8(Out, V & 0xFF);
    Put8(Out, (V >> 8) & 0xFF);
}
inline void Put32(std::vector<uint8_t>& Out, uint32_t V) {
    Put16(Out, V & 0xFFFF);
    Put16(Out, V >> 16);
}
// S cut or padded with zeros to Width bytes.
inline void PutText(std::vector<uint8_t>& Out, const std::string& S, size_t Width) {
    for (size_t I = 0; I < Width; ++I) Out.push_back(I < S.size() ? static_cast<uint8_t>(S[I]) : 0);
}

inline bool SaveBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    if (!F) return false;
    F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    // Flushing here brings a late write error into the result; the destructor would close the file
    // without reporting it.
    return static_cast<bool>(F.flush());
}
