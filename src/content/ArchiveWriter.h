// Writes asset archives: header "GxDb", record count, key table offset; the
// key table; then each record's 44-byte header and its zlib stream. Every
// record carries the MD5 of its unpacked bytes; the date field is 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Record types the game reads.
constexpr uint16_t kArchiveImage = 1;
constexpr uint16_t kArchiveFont = 3;
constexpr uint16_t kArchiveParticle = 5;

class ArchiveWriter {
public:
    void Add(const std::string& Key, uint16_t Type, const std::vector<uint8_t>& Unpacked, bool Secure = false);
    std::vector<uint8_t> Bytes() const;
    bool Save(const std::string& Path) const;

private:
    struct Entry {
        std::string Key;
        uint16_t Type;
        bool Secure;
        int32_t UnpackedSize;
        std::vector<uint8_t> Stored;
        std::vector<uint8_t> Digest;
    };
    std::vector<Entry> entries_;
};
