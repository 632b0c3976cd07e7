/*
 * Builds an archive in memory and saves it in one go. Add compresses and hashes each payload at
 * once and queues the result, so Bytes knows every stored size before it writes the key table.
 * Bytes changes nothing in the writer, so more records can be added after it.
 */
#include "ArchiveWriter.h"

#include <zlib.h>

#include <stdexcept>

#include "GfxMD5.h"
#include "LittleEndian.h"

namespace {
void putBytes(std::vector<uint8_t>& Out, const void* Data, std::size_t Size) {
    const auto* p = static_cast<const uint8_t*>(Data);
    Out.insert(Out.end(), p, p + Size);
}
}  // namespace

void ArchiveWriter::Add(const std::string& Key, uint16_t Type, const std::vector<uint8_t>& Unpacked, bool Secure) {
    Entry e{Key, Type, Secure, int32_t(Unpacked.size()), {}, {}};
    // This is zlib's worst-case output size; compress2 replaces it with the real length, which the
    // second resize trims to.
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
    putBytes(out, "GxDb", 4);
    Put32(out, uint32_t(entries_.size()));
    Put32(out, uint32_t(tableOffset));
    // Records start right after the table: a single key "abc" takes 8 + 3 bytes there, so its
    // record begins at 12 + 11 = 23.
    std::size_t offset = std::size_t(tableOffset) + tableSize;
    for (const Entry& e : entries_) {
        Put32(out, uint32_t(e.Key.size()));
        putBytes(out, e.Key.data(), e.Key.size());
        Put32(out, uint32_t(offset));
        // 44 is the header written below: 2 + 4 + 4 + 8 + 16 + 2 + 8. The two loops must agree on
        // it, or later offsets miss their records.
        offset += 44 + e.Stored.size();
    }
    for (const Entry& e : entries_) {
        Put16(out, e.Type);
        Put32(out, uint32_t(e.UnpackedSize));
        Put32(out, uint32_t(e.Stored.size()));
        const uint8_t date[8] = {};
        putBytes(out, date, 8);
        putBytes(out, e.Digest.data(), e.Digest.size());
        Put16(out, e.Secure ? 1 : 0);
        const uint8_t iv[8] = {};
        putBytes(out, iv, 8);
        putBytes(out, e.Stored.data(), e.Stored.size());
    }
    return out;
}

bool ArchiveWriter::Save(const std::string& Path) const { return SaveBytes(Path, Bytes()); }
