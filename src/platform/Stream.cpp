/*
 * Reads and writes one byte vector through a single position. The typed readers go through
 * ReadExact, which compares lengths before Read can move anything. The position may lie past the
 * end; reads there give 0 bytes.
 */
#include "Stream.h"

#include <cstring>

std::size_t TMemoryStream::Read(void* Buffer, std::size_t Count) {
    std::size_t n = Count < Remaining() ? Count : Remaining();
    if (n) std::memcpy(Buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* Buffer, std::size_t Count) {
    if (Count == 0) return 0;
    // A position past the end leaves a zero-filled gap: 4 bytes held, position 10 and 2 bytes
    // written give size 12.
    if (pos_ + Count > data_.size()) data_.resize(pos_ + Count);
    std::memcpy(data_.data() + pos_, Buffer, Count);
    pos_ += Count;
    return Count;
}

std::size_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? int64_t(pos_) : int64_t(data_.size());
    int64_t target = base + Offset;
    if (target >= 0) pos_ = std::size_t(target);
    return pos_;
}

void TMemoryStream::Clear() {
    data_.clear();
    pos_ = 0;
}

bool TMemoryStream::ReadExact(void* Buffer, std::size_t Count) {
    if (Remaining() < Count) return false;
    Read(Buffer, Count);
    return true;
}

bool TMemoryStream::ReadU8(uint8_t& V) { return ReadExact(&V, 1); }

bool TMemoryStream::ReadI32(int32_t& V) {
    uint8_t b[4];
    if (!ReadExact(b, 4)) return false;
    V = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}
