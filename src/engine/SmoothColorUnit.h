// Colours of four reals (red, green, blue, alpha on the scale 0..255).
#pragma once

#include <array>
#include <cstdint>

struct TSmoothColor {
    std::array<float, 4> C{0, 0, 0, 0};
    float& operator[](int i) { return C[std::size_t(i)]; }
    float operator[](int i) const { return C[std::size_t(i)]; }
};

// Colour channels to 0..255, alpha to 0..254.
TSmoothColor SmoothColorClamp(TSmoothColor Color);
// Each channel to the nearest integer (ties to even), its low byte in byte k.
uint32_t SmoothColorPack(const TSmoothColor& Color);
TSmoothColor MakeSmoothColor(float C0, float C1, float C2, float C3, bool Clamp);
// Per channel (byte k of Target - channel k of Current) / Steps; a zero Steps gives 0.
TSmoothColor SmoothColorDelta(const TSmoothColor& Current, uint32_t Target, float Steps);
TSmoothColor SmoothColorFill(float Value);
TSmoothColor SmoothColorAdd(const TSmoothColor& A, const TSmoothColor& B);
TSmoothColor SmoothColorMul(const TSmoothColor& A, const TSmoothColor& B);

inline float ColorByte(uint32_t Color, int k) { return float((Color >> (8 * k)) & 0xFFu); }
