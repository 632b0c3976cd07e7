// The packed asset archive: a table of named records, each stored as a zlib
// stream guarded by an MD5 digest.
//
// File layout (little-endian): a 12-byte header ("GxDb", record count, key
// table offset); the key table (per record: key length, key bytes, record
// offset); per record a 44-byte header (type u16, unpacked size, stored size,
// date double, MD5 of the unpacked bytes, secure flag u16, 8-byte vector)
// followed by the stored zlib bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TMemoryStream;

enum TOpenModes { opUpdate = 0, opOverwrite = 1, opReadOnly = 2 };

constexpr int kGfxDbHeaderSize = 12;
constexpr int kGfxDbRecordHeaderSize = 44;
// Largest unpacked size a record may claim.
constexpr int64_t kGfxDbMaxUnpacked = int64_t(256) << 20;

struct TGfxDbRecord {
    std::string Key;
    int32_t Offset = 0;
    int32_t RecordType = 0;
    int32_t UnpackedSize = 0;
    int32_t StoredSize = 0;
    double Date = 0;
    std::array<uint8_t, 16> Checksum{};
    bool Secure = false;
    std::array<uint8_t, 8> InitVector{};
};

class TGfxDb {
public:
    TGfxDb() = default;
    explicit TGfxDb(const std::string& Name, TOpenModes Mode = opReadOnly) : OpenMode(Mode), fileName_(Name) {}

    TOpenModes OpenMode = opUpdate;
    const std::string& FileName() const { return fileName_; }
    // Stores the name and clears Opened, so the next EnsureOpen opens the new file.
    void SetFileName(const std::string& Name);
    bool Opened() const { return opened_; }
    int64_t FileSize() const { return fileSize_; }

    // Opens the archive by OpenMode; the result is also kept in Opened.
    bool Update();
    bool EnsureOpen();
    int RecordCount() const;
    int RecordType(int Index) const;
    std::string RecordKey(int Index) const;
    // The loaded table's entry, or null outside 0..RecordCount-1.
    const TGfxDbRecord* Record(int Index) const;
    // First entry whose key equals Key regardless of ASCII case; -1 when none.
    int IndexOfKey(const std::string& Key) const;
    // Re-reads the table, then reads, inflates and verifies one record.
    // Data is left empty on failure.
    bool ReadRecord(const std::string& Key, std::vector<uint8_t>& Data);
    // ReadRecord, then writes the bytes into Stream at its position.
    bool ReadStream(const std::string& Key, TMemoryStream& Stream);

private:
    bool readTable();
    bool createEmpty();

    std::string fileName_;
    bool opened_ = false;
    int64_t fileSize_ = 0;
    std::array<uint8_t, kGfxDbHeaderSize> header_{};
    std::vector<TGfxDbRecord> table_;
};

// Inflates one zlib stream into exactly UnpackedSize bytes; false when the
// stream is damaged or gives another length.
bool InflateExact(const uint8_t* Stored, std::size_t StoredSize, std::size_t UnpackedSize, std::vector<uint8_t>& Out);
