#include "ArchiveWriter.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

#include "GfxMD5.h"

void PutU8(std::vector<uint8_t>& Out, uint8_t V) { Out.push_back(V); }
void PutU16(std::vector<uint8_t>& Out, uint16_t V) {
    Out.push_back(uint8_t(V));
    Out.push_back(uint8_t(V >> 8));
}
void PutI32(std::vector<uint8_t>& Out, int32_t V) {
    const uint32_t u = uint32_t(V);
    for (int i = 0; i < 4; ++i) Out.push_back(uint8_t(u >> (8 * i)));
}
void PutBytes(std::vector<uint8_t>& Out, const void* Data, std::size_t Size) {
    const auto* p = static_cast<const uint8_t*>(Data);
    Out.insert(Out.end(), p, p + Size);
}

bool SaveBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    std::FILE* f = std::fopen(Path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(Bytes.data(), 1, Bytes.size(), f) == Bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

void ArchiveWriter::Add(const std::string& Key, uint16_t Type, const std::vector<uint8_t>& Unpacked, bool Secure) {
    Entry e{Key, Type, Secure, int32_t(Unpacked.size()), {}, {}};
    uLongf bound = compressBound(uLong(Unpacked.size()));
    e.Stored.resize(bound);
    if (compress2(e.Stored.data(), &bound, Unpacked.data(), uLong(Unpacked.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compression failed for " + Key);
    e.Stored.resize(bound);
    const TMD5Digest d = MD5Digest(Unpacked.data(), Unpacked.size());
    e.Digest.assign(d.begin(), d.end());
    entries_.push_back(std::move(e));
}

std::vector<uint8_t> ArchiveWriter::Bytes() const {
    const int32_t tableOffset = 12;
    std::size_t tableSize = 0;
    for (const Entry& e : entries_) tableSize += 8 + e.Key.size();

    std::vector<uint8_t> out;
    PutBytes(out, "GxDb", 4);
    PutI32(out, int32_t(entries_.size()));
    PutI32(out, tableOffset);
    std::size_t offset = std::size_t(tableOffset) + tableSize;
    for (const Entry& e : entries_) {
        PutI32(out, int32_t(e.Key.size()));
        PutBytes(out, e.Key.data(), e.Key.size());
        PutI32(out, int32_t(offset));
        offset += 44 + e.Stored.size();
    }
    for (const Entry& e : entries_) {
        PutU16(out, e.Type);
        PutI32(out, e.UnpackedSize);
        PutI32(out, int32_t(e.Stored.size()));
        const uint8_t date[8] = {};
        PutBytes(out, date, 8);
        PutBytes(out, e.Digest.data(), e.Digest.size());
        PutU16(out, e.Secure ? 1 : 0);
        const uint8_t iv[8] = {};
        PutBytes(out, iv, 8);
        PutBytes(out, e.Stored.data(), e.Stored.size());
    }
    return out;
}

bool ArchiveWriter::Save(const std::string& Path) const { return SaveBytes(Path, Bytes()); }
