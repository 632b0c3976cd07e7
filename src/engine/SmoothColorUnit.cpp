/*
 * Does per-channel arithmetic on float colours and converts them to and from packed 32-bit ones.
 */
#include "SmoothColorUnit.h"

#include "Types.h"

uint32_t SmoothColorPack(const TSmoothColor& Color) {
    uint32_t out = 0;
    // The mask wraps rather than clamps: 300 is stored as 44, so clamp beforehand.
    for (int k = 0; k < 4; ++k) out |= (uint32_t(safe_round(Color[k])) & 0xFFu) << (8 * k);
    return out;
}

TSmoothColor MakeSmoothColor(float C0, float C1, float C2, float C3, bool Clamp) {
    TSmoothColor c{{C0, C1, C2, C3}};
    return Clamp ? SmoothColorClamp(c) : c;
}

// Gives the step to add each time: from 100 to 200 in 50 steps is 2. Falling channels get a
// negative step.
TSmoothColor SmoothColorDelta(const TSmoothColor& Current, uint32_t Target, float Steps) {
    TSmoothColor d;
    for (int k = 0; k < 4; ++k) d[k] = Steps != 0 ? (ColorByte(Target, k) - Current[k]) / Steps : 0.0f;
    return d;
}

TSmoothColor SmoothColorFill(float Value) { return TSmoothColor{{Value, Value, Value, Value}}; }

TSmoothColor SmoothColorAdd(const TSmoothColor& A, const TSmoothColor& B) {
    TSmoothColor r;
    for (int k = 0; k < 4; ++k) r[k] = A[k] + B[k];
    return r;
}

TSmoothColor SmoothColorMul(const TSmoothColor& A, const TSmoothColor& B) {
    TSmoothColor r;
    for (int k = 0; k < 4; ++k) r[k] = A[k] * B[k];
    return r;
}
