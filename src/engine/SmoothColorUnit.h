// Colours of four reals (red, green, blue, alpha on the scale 0..255).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

struct TSmoothColor {
    std::array<float, 4> C{0, 0, 0, 0};
    float& operator[](int i) { return C[std::size_t(i)]; }
    float operator[](int i) const { return C[std::size_t(i)]; }
};

// Colour channels to 0..255, alpha to 0..254.
inline TSmoothColor SmoothColorClamp(TSmoothColor Color) {
    for (int k = 0; k < 3; ++k) Color.C[k] = std::min(std::max(Color.C[k], 0.0f), 255.0f);
    Color.C[3] = Color.C[3] > 255.0f ? 254.0f : std::max(Color.C[3], 0.0f);
    return Color;
}
// Each channel to the nearest integer (ties to even), its low byte in byte k.
// Color := clamp(Color + Step x Time), in place.
inline void SmoothColorStepClamped(TSmoothColor& Color, const TSmoothColor& Step, float Time) {
    float* c = Color.C.data();
    const float* s = Step.C.data();
    const float r = c[0] + s[0] * Time, g = c[1] + s[1] * Time, b = c[2] + s[2] * Time, a = c[3] + s[3] * Time;
    c[0] = std::min(std::max(r, 0.0f), 255.0f);
    c[1] = std::min(std::max(g, 0.0f), 255.0f);
    c[2] = std::min(std::max(b, 0.0f), 255.0f);
    c[3] = a > 255.0f ? 254.0f : std::max(a, 0.0f);
}
uint32_t SmoothColorPack(const TSmoothColor& Color);
TSmoothColor MakeSmoothColor(float C0, float C1, float C2, float C3, bool Clamp);
// Per channel (byte k of Target - channel k of Current) / Steps; a zero Steps gives 0.
TSmoothColor SmoothColorDelta(const TSmoothColor& Current, uint32_t Target, float Steps);
TSmoothColor SmoothColorFill(float Value);
TSmoothColor SmoothColorAdd(const TSmoothColor& A, const TSmoothColor& B);
TSmoothColor SmoothColorMul(const TSmoothColor& A, const TSmoothColor& B);

inline float ColorByte(uint32_t Color, int k) { return float((Color >> (8 * k)) & 0xFFu); }
