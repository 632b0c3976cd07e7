// A growable in-memory byte stream with a read/write position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> Bytes) : data_(std::move(Bytes)) {}

    std::size_t Size() const { return data_.size(); }
    std::size_t Position() const { return pos_; }
    void SetPosition(std::size_t P) { pos_ = P; }
    std::size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    const std::vector<uint8_t>& Data() const { return data_; }
    // Pointer to the byte at the position (valid while the stream is unchanged).
    const uint8_t* Current() const { return data_.data() + (pos_ < data_.size() ? pos_ : data_.size()); }

    // Copies up to Count bytes from the position; returns how many were read.
    std::size_t Read(void* Buffer, std::size_t Count);
    // Writes Count bytes at the position, growing the stream as needed.
    std::size_t Write(const void* Buffer, std::size_t Count);
    // Moves the position; a target before the start is refused (the position stays).
    std::size_t Seek(int64_t Offset, TSeekOrigin Origin);
    void Clear();

    // Little-endian fields; false (and the position unchanged) on a short read.
    bool ReadU8(uint8_t& V);
    bool ReadI32(int32_t& V);
    bool ReadExact(void* Buffer, std::size_t Count);

private:
    std::vector<uint8_t> data_;
    std::size_t pos_ = 0;
};
