/*
 * Reads the packed archive and hands out its records. The key table and record headers are loaded
 * into memory as a whole, and lookups work on that copy. ReadRecord loads the table afresh, then
 * fetches, inflates and verifies one record, so it does not depend on an earlier Update. No file
 * stays open between calls; opened_ just remembers how the last Update went.
 */
#include "GfxDb.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "FileAccess.h"
#include "GfxMD5.h"
#include "Stream.h"
#include "Types.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The archive's offsets are 32-bit: no valid archive is larger.
FilePtr openForReading(const std::string& Name) {
    const int fd = OpenRegularFile(Name, std::size_t(INT32_MAX));
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    // After a successful fdopen the FILE owns the descriptor; on failure it is still ours to
    // close.
    if (!f) ::close(fd);
    return FilePtr(f);
}

// A short read counts as failure. On success the file position is just past the bytes, and
// readTable reads on from there.
bool readAt(std::FILE* f, int64_t Offset, void* Buffer, std::size_t Count) {
    if (Offset < 0 || fseeko(f, off_t(Offset), SEEK_SET) != 0) return false;
    return std::fread(Buffer, 1, Count, f) == Count;
}

int32_t i32(const uint8_t* p) {
    // Assembled in unsigned arithmetic, so a high top byte shifts without overflow, and the result
    // does not depend on the host's byte order. FF FF FF FF gives -1, which the range checks
    // refuse.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

void TGfxDb::SetFileName(const std::string& Name) {
    fileName_ = Name;
    opened_ = false;
}

bool TGfxDb::Update() {
    switch (OpenMode) {
    case opUpdate:
        // An existing file that cannot be read makes Update fail; it is not replaced by an empty
        // one.
        opened_ = FileExists(MapPath(fileName_)) ? readTable() : createEmpty();
        break;
    case opOverwrite:
        opened_ = createEmpty();
        break;
    default:
        opened_ = readTable();
        break;
    }
    return opened_;
}

// A failed open is not remembered, so the next call tries again.
bool TGfxDb::EnsureOpen() { return opened_ || Update(); }

int TGfxDb::RecordCount() const { return static_cast<int>(table_.size()); }

const TGfxDbRecord* TGfxDb::Record(int Index) const {
    return Index >= 0 && Index < RecordCount() ? &table_[static_cast<std::size_t>(Index)] : nullptr;
}

int TGfxDb::RecordType(int Index) const {
    const TGfxDbRecord* r = Record(Index);
    return r ? r->RecordType : 0;
}

std::string TGfxDb::RecordKey(int Index) const {
    const TGfxDbRecord* r = Record(Index);
    return r ? r->Key : "[invalid-record-#]";
}

int TGfxDb::IndexOfKey(const std::string& Key) const {
    // With duplicate keys the first entry wins and the later ones cannot be reached by name.
    for (int i = 0; i < RecordCount(); ++i)
        if (SameText(table_[static_cast<std::size_t>(i)].Key, Key)) return i;
    return -1;
}

bool TGfxDb::createEmpty() {
    table_.clear();
    FilePtr f(std::fopen(MapPath(fileName_).c_str(), "wb"));
    if (!f) return false;
    // Zero records with the key table at offset 12, the end of the file. readTable accepts this,
    // as the offset may equal the size.
    const uint8_t head[kGfxDbHeaderSize] = {'G', 'x', 'D', 'b', 0, 0, 0, 0, kGfxDbHeaderSize, 0, 0, 0};
    std::memcpy(header_.data(), head, sizeof head);
    bool ok = std::fwrite(head, 1, sizeof head, f.get()) == sizeof head;
    // Flushed here so that a write error still reaches the result; FileCloser ignores what fclose
    // returns.
    ok = std::fflush(f.get()) == 0 && ok;
    fileSize_ = kGfxDbHeaderSize;
    return ok;
}

// Every count, length and offset is checked against the file size before it
// is used; any violation fails the whole read and leaves the table empty.
bool TGfxDb::readTable() {
    table_.clear();
    FilePtr f = openForReading(fileName_);
    if (!f) return false;
    if (!readAt(f.get(), 0, header_.data(), header_.size())) return false;
    if (fseeko(f.get(), 0, SEEK_END) != 0) return false;
    const int64_t size = int64_t(ftello(f.get()));
    if (size < kGfxDbHeaderSize) return false;
    fileSize_ = size;

    // Held in 64 bits so that the sums and differences below cannot overflow.
    const int64_t count = i32(header_.data() + 4);
    const int64_t tableOffset = i32(header_.data() + 8);
    if (count < 0 || tableOffset < 0 || tableOffset > size) return false;
    // An entry takes at least 8 bytes, a length and an offset. With 100 bytes and the table at 60,
    // more than 5 records are refused before memory is reserved for them.
    if (count > (size - tableOffset) / 8) return false;

    std::vector<TGfxDbRecord> table(static_cast<std::size_t>(count));
    int64_t pos = tableOffset;
    for (TGfxDbRecord& e : table) {
        uint8_t b[4];
        if (!readAt(f.get(), pos, b, 4)) return false;
        const int64_t len = i32(b);
        pos += 4;
        // The 4 keeps room for the offset after the key: with size 100 and pos 90, a key may have
        // at most 6 bytes.
        if (len < 0 || len > size - pos - 4) return false;
        e.Key.resize(static_cast<std::size_t>(len));
        if (len > 0 && std::fread(e.Key.data(), 1, e.Key.size(), f.get()) != e.Key.size()) return false;
        pos += len;
        if (std::fread(b, 1, 4, f.get()) != 4) return false;
        pos += 4;
        e.Offset = i32(b);
    }
    for (TGfxDbRecord& e : table) {
        if (e.Offset < 0 || int64_t(e.Offset) + kGfxDbRecordHeaderSize > size) return false;
        uint8_t h[kGfxDbRecordHeaderSize];
        if (!readAt(f.get(), e.Offset, h, sizeof h)) return false;
        // The fields fill the 44 bytes in file order: 2 + 4 + 4 + 8 + 16 + 2 + 8.
        e.RecordType = u16(h);
        e.UnpackedSize = i32(h + 2);
        e.StoredSize = i32(h + 6);
        std::memcpy(&e.Date, h + 10, 8);
        std::memcpy(e.Checksum.data(), h + 18, 16);
        e.Secure = h[34] != 0;
        std::memcpy(e.InitVector.data(), h + 36, 8);
    }
    // The member changes only after every entry has passed.
    table_ = std::move(table);
    return true;
}

bool InflateExact(const uint8_t* Stored, std::size_t StoredSize, std::size_t UnpackedSize, std::vector<uint8_t>& Out) {
    Out.assign(UnpackedSize, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(Stored);
    // The casts lose nothing for ReadRecord, which caps the unpacked size at 256 MiB and takes the
    // stored size from a 32-bit field.
    z.avail_in = static_cast<uInt>(StoredSize);
    z.next_out = Out.data();
    z.avail_out = static_cast<uInt>(UnpackedSize);
    // One call must finish the stream. A longer one runs out of room before Z_STREAM_END; a
    // shorter one fails the total_out comparison.
    int rc = inflate(&z, Z_FINISH);
    bool ok = rc == Z_STREAM_END && z.total_out == UnpackedSize;
    inflateEnd(&z);
    if (!ok) Out.clear();
    return ok;
}

bool TGfxDb::ReadRecord(const std::string& Key, std::vector<uint8_t>& Data) {
    Data.clear();
    if (!readTable()) return false;
    // Points into table_, so it is valid only until the next readTable. An unknown key gives index
    // -1 and thus null.
    const TGfxDbRecord* e = Record(IndexOfKey(Key));
    if (!e) return false;
    const int64_t stored = e->StoredSize;
    const int64_t unpacked = e->UnpackedSize;
    // The stored bytes must end within the file. The next check bounds the claimed size: 10 stored
    // bytes allow at most 1032 * 10 + 64 = 10384.
    if (stored < 0 || stored > fileSize_ - e->Offset - kGfxDbRecordHeaderSize) return false;
    // zlib cannot expand by more than about 1032:1.
    if (unpacked <= 0 || unpacked > kGfxDbMaxUnpacked || unpacked > 1032 * stored + 64) return false;

    FilePtr f = openForReading(fileName_);
    if (!f) return false;
    std::vector<uint8_t> raw(static_cast<std::size_t>(stored));
    if (!readAt(f.get(), int64_t(e->Offset) + kGfxDbRecordHeaderSize, raw.data(), raw.size())) return false;
    f.reset();

    std::vector<uint8_t> out;
    if (!InflateExact(raw.data(), raw.size(), static_cast<std::size_t>(unpacked), out)) return false;
    // The digest covers the unpacked bytes, so it can only be compared after inflating. Data is
    // filled after that.
    if (MD5Digest(out.data(), out.size()) != e->Checksum) return false;
    Data = std::move(out);
    return true;
}

bool TGfxDb::ReadStream(const std::string& Key, TMemoryStream& Stream) {
    std::vector<uint8_t> data;
    if (!ReadRecord(Key, data)) return false;
    return Stream.Write(data.data(), data.size()) == data.size();
}
