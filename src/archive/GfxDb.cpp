#include "GfxDb.h"

#include "Shell.h"
#include "Types.h"

// Placeholder until the archive reader lands: opens nothing.
void TGfxDb::SetFileName(const std::string& Name) {
    fileName_ = Name;
    opened_ = false;
}
bool TGfxDb::Update() {
    opened_ = false;
    return false;
}
bool TGfxDb::EnsureOpen() { return opened_ || Update(); }
int TGfxDb::RecordCount() const { return static_cast<int>(table_.size()); }
int TGfxDb::RecordType(int Index) const {
    return Index >= 0 && Index < RecordCount() ? table_[static_cast<std::size_t>(Index)].Type : 0;
}
std::string TGfxDb::RecordKey(int Index) const {
    return Index >= 0 && Index < RecordCount() ? table_[static_cast<std::size_t>(Index)].Key : "[invalid-record-#]";
}
int TGfxDb::IndexOfKey(const std::string& Key) const {
    for (int i = 0; i < RecordCount(); ++i)
        if (SameText(table_[static_cast<std::size_t>(i)].Key, Key)) return i;
    return -1;
}
bool TGfxDb::ReadRecord(const std::string&, std::vector<uint8_t>&) { return false; }
