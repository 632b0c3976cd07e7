// Basic value types and numeric helpers shared by every layer.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

// Fixed-range array that keeps the index range of its declaration
// (for example HighScores[1..10]); out-of-range access throws.
template <typename T, int Lo, int Hi>
class IndexedArray {
public:
    static_assert(Hi >= Lo, "empty range");
    static constexpr int Low = Lo;
    static constexpr int High = Hi;
    static constexpr int Size = Hi - Lo + 1;

    T& operator[](int i) { return data_[slot(i)]; }
    const T& operator[](int i) const { return data_[slot(i)]; }
    static constexpr bool InRange(int i) { return i >= Lo && i <= Hi; }
    void Fill(const T& v) { data_.fill(v); }
    auto begin() { return data_.begin(); }
    auto end() { return data_.end(); }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }

private:
    static std::size_t slot(int i) {
        if (!InRange(i)) throw std::out_of_range("index out of range");
        return static_cast<std::size_t>(i - Lo);
    }
    std::array<T, Size> data_{};
};

// Value given for NaN by the saturating conversions.
constexpr int32_t kNaNInteger = std::numeric_limits<int32_t>::min();

// Truncation toward zero that saturates out-of-range values and maps NaN to kNaNInteger.
inline int32_t safe_trunc(double v) {
    if (std::isnan(v)) return kNaNInteger;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Rounding half to even (the default rounding mode), saturating like safe_trunc.
inline int32_t safe_round(double v) {
    if (std::isnan(v)) return kNaNInteger;
    double r = std::nearbyint(v);
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// 64-bit variant of safe_round.
inline int64_t safe_round64(double v) {
    if (std::isnan(v)) return std::numeric_limits<int64_t>::min();
    double r = std::nearbyint(v);
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Two-real point (two Singles).
struct TPoint2 {
    float X = 0;
    float Y = 0;
    bool operator==(const TPoint2&) const = default;
};

// Four points in the corner order top-left, top-right, bottom-right, bottom-left.
using TPoint4 = std::array<TPoint2, 4>;

// Four 32-bit colours (0xAABBGGRR) in the same corner order.
using TColor4 = std::array<uint32_t, 4>;

inline TColor4 Color4(uint32_t c) { return {c, c, c, c}; }
constexpr TColor4 clWhite4 = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

// Rectangle with exclusive right and bottom, like the class library's.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TRect&) const = default;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
};

inline TPoint4 QuadFromBounds(float x, float y, float w, float h) {
    return {TPoint2{x, y}, TPoint2{x + w, y}, TPoint2{x + w, y + h}, TPoint2{x, y + h}};
}

// Colour packing with red in the low byte and alpha in the top byte.
constexpr uint32_t PackColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
}

// ASCII-only case folding, as the name lookups of the game use.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline std::string LowerCaseAscii(std::string s) {
    for (char& c : s) c = LowerAscii(c);
    return s;
}
inline std::string UpperCaseAscii(std::string s) {
    for (char& c : s) c = UpperAscii(c);
    return s;
}
inline bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}
