// The packed asset archive: a table of named records, each stored as a zlib
// stream guarded by an MD5 digest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum TOpenModes { opUpdate = 0, opOverwrite = 1, opReadOnly = 2 };

class TGfxDb {
public:
    TGfxDb() = default;
    explicit TGfxDb(const std::string& Name, TOpenModes Mode = opReadOnly) : OpenMode(Mode), fileName_(Name) {}

    TOpenModes OpenMode = opUpdate;
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& Name);
    bool Opened() const { return opened_; }

    bool Update();
    bool EnsureOpen();
    int RecordCount() const;
    int RecordType(int Index) const;
    std::string RecordKey(int Index) const;
    int IndexOfKey(const std::string& Key) const;
    // Reads, inflates and verifies one record.
    bool ReadRecord(const std::string& Key, std::vector<uint8_t>& Data);

private:
    std::string fileName_;
    bool opened_ = false;
    struct Entry {
        std::string Key;
        int32_t Offset = 0;
        int32_t Type = 0;
    };
    std::vector<Entry> table_;
};
