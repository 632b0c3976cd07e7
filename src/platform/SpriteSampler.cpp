#include "SpriteSampler.h"

#include <pixman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "QuadGeometry.h"
#include "SoftwareShared.h"

namespace {

// Not a blend: the untinted samples are stored as they are, alpha and all (for the stamps).
constexpr int kBlendStore = 3;

// llround without the library call: x minus its truncation is exact, so the
// halves round away from zero just the same.
inline int64_t roundHalfAway(double X) {
    if (!(std::fabs(X) < 0x1p62)) return std::llround(X);
    const int64_t i = int64_t(X);
    const double f = X - double(i);
    return i + (f >= 0.5) - (f <= -0.5);
}

// The sprite sampler's pixel work. Channels are b, g, r, a (a texel's bytes);
// lanes hold one or two samples, the first in the low half, and are blended
// into as many pixels. Tint: the tint times alpha and the alpha, 0..256 each.
#if defined(__SSE2__)
using SpriteTexels = __m128i;  // two neighbouring texels in the low 64 bits
using SpriteRowWeights = __m128i;
using SpriteSample = __m128i;  // 32 bits a channel
using SpriteLanes = __m128i;   // 16 bits a channel

inline SpriteTexels spriteTexels(const uint32_t* T) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(T));
}

inline SpriteTexels spriteTexels(uint32_t A, uint32_t B) {
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(A)), _mm_cvtsi32_si128(int(B)));
}

inline bool spriteEmpty(SpriteTexels A, SpriteTexels B) { return _mm_cvtsi128_si64(_mm_or_si128(A, B)) == 0; }

// The bottom row's weight Wy (0..255) and the top row's, per channel.
inline SpriteRowWeights spriteRowWeights(uint32_t Wy) { return _mm_set1_epi32(int(Wy << 16 | (256 - Wy))); }

using SpriteColumn = __m128;  // a column's two texels weighted by rows, per channel (integers below 65536)

// Weight w / 65536 in every lane: a column times it stays exact.
struct SpriteWeights {
    alignas(16) float Of[257][4];
    constexpr SpriteWeights() : Of{} {
        for (int w = 0; w <= 256; ++w)
            for (float& f : Of[w]) f = float(w) / 65536.0f;
    }
};
inline constexpr SpriteWeights kSpriteWeights;

// The vertical half of the four-texel filter: Top holds texels 0 and 1, Bottom 2 and 3.
inline void spriteColumns(SpriteTexels Top, SpriteTexels Bottom, SpriteRowWeights Wy, SpriteColumn& Left,
                                 SpriteColumn& Right) {
    const __m128i z = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(Top, z), b = _mm_unpacklo_epi8(Bottom, z);
    Left = _mm_cvtepi32_ps(_mm_madd_epi16(_mm_unpacklo_epi16(t, b), Wy));
    Right = _mm_cvtepi32_ps(_mm_madd_epi16(_mm_unpackhi_epi16(t, b), Wy));
}

// The horizontal half: Wx (0..255) weighs the right column. (l (256 - wx) + r wx + 32768) / 65536
// has integers below 2^24 over a power of two throughout: single precision is exact.
inline SpriteSample spriteFilter(SpriteColumn Left, SpriteColumn Right, uint32_t Wx) {
    const __m128 sum = _mm_add_ps(_mm_mul_ps(Left, _mm_load_ps(kSpriteWeights.Of[256 - Wx])),
                                  _mm_mul_ps(Right, _mm_load_ps(kSpriteWeights.Of[Wx])));
    return _mm_cvttps_epi32(_mm_add_ps(sum, _mm_set1_ps(0.5f)));
}

inline bool spriteZero(__m128i Lanes) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(Lanes, _mm_setzero_si128())) == 0xFFFF;
}

inline SpriteLanes spriteLanes(SpriteSample A, SpriteSample B) { return _mm_packs_epi32(A, B); }

inline SpriteLanes spriteLanes(SpriteTexels T) { return _mm_unpacklo_epi8(T, _mm_setzero_si128()); }

struct SpriteTint {
    __m128i Lanes;
    explicit SpriteTint(const uint32_t (&T)[4]) {
        const short b = short(T[2]), g = short(T[1]), r = short(T[0]), a = short(T[3]);
        Lanes = _mm_setr_epi16(b, g, r, a, b, g, r, a);
    }
};

// Modulated samples S (16 bits a channel) over pixels D (the same): S + D * (255 - S's alpha) / 255.
inline __m128i spriteOver(__m128i S, __m128i D) {
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(S, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    // (d * inv + 127) / 255, as (x + x / 256 + 1) / 256: the same below 65536.
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(D, _mm_sub_epi16(_mm_set1_epi16(255), sa)), _mm_set1_epi16(127));
    const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
    return _mm_add_epi16(S, q);
}

// The samples modulated by the tint and blended into N pixels: 0 opaque, 1 over, 2 add.
template <int Blend, int N>
inline void spriteBlend(uint32_t* O, SpriteLanes P, const SpriteTint& T) {
    const __m128i z = _mm_setzero_si128();
    const __m128i d = N == 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(O)) : _mm_cvtsi32_si128(int(O[0]));
    const __m128i s = _mm_srli_epi16(_mm_mullo_epi16(P, T.Lanes), 8);
    __m128i r;
    if constexpr (Blend == kBlendStore) {
        r = _mm_packus_epi16(s, s);
        if constexpr (N == 2) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(O), r);
        } else {
            O[0] = uint32_t(_mm_cvtsi128_si32(r));
        }
        return;
    } else if constexpr (Blend == kBlendOpaque) {
        r = _mm_packus_epi16(s, s);
    } else if constexpr (IsAdditive(Blend)) {
        r = _mm_adds_epu8(d, _mm_packus_epi16(s, s));
    } else {
        r = _mm_packus_epi16(spriteOver(s, _mm_unpacklo_epi8(d, z)), z);
    }
    r = _mm_or_si128(r, _mm_set1_epi32(int(0xFF000000u)));
    // A sample of 0 leaves its pixel as it was.
    const __m128i keep = _mm_cmpeq_epi32(_mm_packus_epi16(P, P), z);
    r = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, r));
    if constexpr (N == 2) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(O), r);
    } else {
        O[0] = uint32_t(_mm_cvtsi128_si32(r));
    }
}

// Four texels T modulated by the tint and blended one for one into the pixels from O on, as
// spriteBlend does two at a time.
template <int Blend>
inline void spriteBlend4(uint32_t* O, const uint32_t* T, const SpriteTint& Tn) {
    const __m128i z = _mm_setzero_si128();
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(T));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(O));
    const __m128i slo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, z), Tn.Lanes), 8);
    const __m128i shi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, z), Tn.Lanes), 8);
    __m128i r;
    if constexpr (Blend == kBlendStore) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(O), _mm_packus_epi16(slo, shi));
        return;
    } else if constexpr (Blend == kBlendOpaque) {
        r = _mm_packus_epi16(slo, shi);
    } else if constexpr (IsAdditive(Blend)) {
        r = _mm_adds_epu8(d, _mm_packus_epi16(slo, shi));
    } else {
        r = _mm_packus_epi16(spriteOver(slo, _mm_unpacklo_epi8(d, z)), spriteOver(shi, _mm_unpackhi_epi8(d, z)));
    }
    r = _mm_or_si128(r, _mm_set1_epi32(int(0xFF000000u)));
    // A texel of 0 leaves its pixel as it was.
    const __m128i keep = _mm_cmpeq_epi32(t, z);
    r = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(O), r);
}
#else
struct SpriteTexels {
    uint32_t Q[2];
};
using SpriteRowWeights = uint32_t;
using SpriteSample = uint32_t;  // as a texel
struct SpriteLanes {
    uint32_t P[2];
};

inline SpriteTexels spriteTexels(const uint32_t* T) { return SpriteTexels{{T[0], T[1]}}; }

inline SpriteTexels spriteTexels(uint32_t A, uint32_t B) { return SpriteTexels{{A, B}}; }

inline bool spriteEmpty(SpriteTexels A, SpriteTexels B) { return (A.Q[0] | A.Q[1] | B.Q[0] | B.Q[1]) == 0; }

inline SpriteRowWeights spriteRowWeights(uint32_t Wy) { return Wy; }

struct SpriteColumn {
    uint32_t C[4];  // b, g, r, a
};

inline void spriteColumns(SpriteTexels Top, SpriteTexels Bottom, SpriteRowWeights Wy, SpriteColumn& Left,
                                 SpriteColumn& Right) {
    for (int c = 0; c < 4; ++c) {
        Left.C[c] = (Top.Q[0] >> (8 * c) & 0xFF) * (256 - Wy) + (Bottom.Q[0] >> (8 * c) & 0xFF) * Wy;
        Right.C[c] = (Top.Q[1] >> (8 * c) & 0xFF) * (256 - Wy) + (Bottom.Q[1] >> (8 * c) & 0xFF) * Wy;
    }
}

inline SpriteSample spriteFilter(const SpriteColumn& Left, const SpriteColumn& Right, uint32_t Wx) {
    uint32_t p = 0;
    for (int c = 0; c < 4; ++c) p |= ((Left.C[c] * (256 - Wx) + Right.C[c] * Wx + 32768) >> 16) << (8 * c);
    return p;
}

inline bool spriteZero(const SpriteLanes& L) { return (L.P[0] | L.P[1]) == 0; }

inline SpriteLanes spriteLanes(SpriteSample A, SpriteSample B) { return SpriteLanes{{A, B}}; }

inline SpriteLanes spriteLanes(SpriteTexels T) { return SpriteLanes{{T.Q[0], T.Q[1]}}; }

struct SpriteTint {
    uint32_t R, G, B, A;
    explicit SpriteTint(const uint32_t (&T)[4]) : R(T[0]), G(T[1]), B(T[2]), A(T[3]) {}
};

template <int Blend, int N>
inline void spriteBlend(uint32_t* O, SpriteLanes L, const SpriteTint& T) {
    for (int i = 0; i < N; ++i) {
        const uint32_t p = L.P[i];
        if constexpr (Blend == kBlendStore) {
            O[i] = p;
            continue;
        }
        if (p == 0) continue;
        const uint32_t sr = ((p >> 16 & 0xFF) * T.R) >> 8, sg = ((p >> 8 & 0xFF) * T.G) >> 8, sb = ((p & 0xFF) * T.B) >> 8;
        uint32_t dr = O[i] >> 16 & 0xFF, dg = O[i] >> 8 & 0xFF, db = O[i] & 0xFF;
        if constexpr (Blend == kBlendOpaque) {
            dr = sr, dg = sg, db = sb;
        } else if constexpr (IsAdditive(Blend)) {
            dr = AddChannel(dr, sr);
            dg = AddChannel(dg, sg);
            db = AddChannel(db, sb);
        } else {
            const uint32_t sa = ((p >> 24) * T.A) >> 8, inv = 255 - sa;
            dr = std::min(255u, sr + (dr * inv + 127) / 255);
            dg = std::min(255u, sg + (dg * inv + 127) / 255);
            db = std::min(255u, sb + (db * inv + 127) / 255);
        }
        O[i] = 0xFF000000u | dr << 16 | dg << 8 | db;
    }
}

template <int Blend>
inline void spriteBlend4(uint32_t* O, const uint32_t* T, const SpriteTint& Tn) {
    spriteBlend<Blend, 2>(O, spriteLanes(spriteTexels(T)), Tn);
    spriteBlend<Blend, 2>(O + 2, spriteLanes(spriteTexels(T + 2)), Tn);
}
#endif

inline SpriteSample spriteFilter(SpriteTexels Top, SpriteTexels Bottom, uint32_t Wx, SpriteRowWeights Wy) {
    SpriteColumn left, right;
    spriteColumns(Top, Bottom, Wy, left, right);
    return spriteFilter(left, right, Wx);
}

// N texels T blended one for one into the pixels from O on (a texel of 0 leaves its pixel as it was).
template <int Blend>
inline void blendRun(uint32_t* O, const uint32_t* T, int N, const SpriteTint& Tint) {
    int x = 0;
    for (; x + 3 < N; x += 4)
        if ((T[x] | T[x + 1] | T[x + 2] | T[x + 3]) != 0) spriteBlend4<Blend>(O + x, T + x, Tint);
    for (; x + 1 < N; x += 2)
        if ((T[x] | T[x + 1]) != 0) spriteBlend<Blend, 2>(O + x, spriteLanes(spriteTexels(T + x)), Tint);
    if (x < N && T[x] != 0) spriteBlend<Blend, 1>(O + x, spriteLanes(spriteTexels(T[x], 0)), Tint);
}

SpriteTint tintOf(const TSprite& S) {
    const uint32_t tints[4] = {S.Tint[0] + (S.Tint[0] >> 7), S.Tint[1] + (S.Tint[1] >> 7),
                               S.Tint[2] + (S.Tint[2] >> 7), S.Alpha + (S.Alpha >> 7)};
    return SpriteTint(tints);
}

// The texels of a W-wide copy placed at X, Y blended one for one into the pixels of Area inside Clip.
template <int Blend>
void copyRows(TFrameSurface& F, const TSprite& S, const uint32_t* Texels, int W, int X, int Y,
              const pixman_box32_t& Area, pixman_region32_t& Clip) {
    const SpriteTint tint = tintOf(S);
    const auto [rectsFrom, rectsTo] = RowsOf(Clip, Area.y1, Area.y2);
    for (const pixman_box32_t* rc = rectsFrom; rc != rectsTo; ++rc) {
        const int xa = std::max(Area.x1, rc->x1), xb = std::min(Area.x2, rc->x2);
        const int ya = std::max(Area.y1, rc->y1), yb = std::min(Area.y2, rc->y2);
        if (xa >= xb) continue;
        for (int y = ya; y < yb; ++y)
            blendRun<Blend>(F.Row(y) + xa, Texels + std::size_t(y - Y) * std::size_t(W) + std::size_t(xa - X), xb - xa, tint);
    }
}

template <int Blend>
void spriteRows(TFrameSurface& F, const TSprite& S, int X, int Y, int W, int H, pixman_region32_t& Clip) {
    const auto [rectsFrom, rectsTo] = RowsOf(Clip, Y, Y + H);
    auto texel = [&S](int x, int y) -> uint32_t {
        if (x < S.X0 || y < S.Y0 || x >= S.X1 || y >= S.Y1) return 0;
        return S.Texels[std::size_t(y) * std::size_t(S.Stride) + std::size_t(x)];
    };
    const SpriteTint tint = tintOf(S);
    // 16.16 fixed point, offset so that every position in reach is positive.
    constexpr int64_t kBias = int64_t(1) << 30;
    const int64_t du = roundHalfAway(S.M00 * 65536.0), dv = roundHalfAway(S.M10 * 65536.0);
    const double pad = S.Linear ? 1.0 : 0.0;
    // The nearest texels along one row, two pixels at a time; Upright: the row keeps one texel row.
    auto nearestRow = [&]<bool Upright>(uint32_t* d, int from, int to, int64_t fu, int64_t fv) {
        const int iv0 = int((fv - kBias) >> 16);
        if (Upright && (iv0 < S.Y0 || iv0 >= S.Y1)) return;
        const uint32_t* row = Upright ? S.Texels + std::size_t(iv0) * std::size_t(S.Stride) : nullptr;
        auto at = [&](int64_t Fu, int64_t Fv) -> uint32_t {
            const int iu = int((Fu - kBias) >> 16);
            if constexpr (Upright) return iu >= S.X0 && iu < S.X1 ? row[iu] : 0;
            return texel(iu, int((Fv - kBias) >> 16));
        };
        int x = from;
        for (; x + 1 < to; x += 2, fu += 2 * du, fv += 2 * dv) {
            const uint32_t p0 = at(fu, fv), p1 = at(fu + du, fv + dv);
            if ((p0 | p1) != 0) spriteBlend<Blend, 2>(d + x, spriteLanes(spriteTexels(p0, p1)), tint);
        }
        if (x < to) {
            const uint32_t p = at(fu, fv);
            if (p != 0) spriteBlend<Blend, 1>(d + x, spriteLanes(spriteTexels(p, 0)), tint);
        }
    };
    // The four-texel filter along one row, two pixels at a time; Upright: the row keeps one texel row.
    auto bilinear = [&]<bool Upright>(uint32_t* d, int from, int to, int64_t fu, int64_t fv) {
        const int64_t gv0 = fv - 32768 - kBias;
        const int iv0 = int(gv0 >> 16);
        const SpriteRowWeights wy0 = spriteRowWeights(uint32_t(gv0 >> 8) & 0xFF);
        const bool rowsInside = iv0 >= S.Y0 && iv0 + 1 < S.Y1;
        struct Footprint {
            SpriteTexels Top, Bottom;
            uint32_t Wx;
            SpriteRowWeights Wy;
        };
        auto footprint = [&](int64_t Fu, int64_t Fv) __attribute__((always_inline)) {
            const int64_t gu = Fu - 32768 - kBias, gv = Fv - 32768 - kBias;
            const int iu = int(gu >> 16), iv = Upright ? iv0 : int(gv >> 16);
            Footprint f{};
            f.Wx = uint32_t(gu >> 8) & 0xFF;
            f.Wy = Upright ? wy0 : spriteRowWeights(uint32_t(gv >> 8) & 0xFF);
            if (iu >= S.X0 && iu + 1 < S.X1 && (Upright ? rowsInside : iv >= S.Y0 && iv + 1 < S.Y1)) {
                // All four inside the pattern: two rows of two neighbours.
                const uint32_t* t = S.Texels + std::size_t(iv) * std::size_t(S.Stride) + std::size_t(iu);
                f.Top = spriteTexels(t);
                f.Bottom = spriteTexels(t + S.Stride);
            } else {
                f.Top = spriteTexels(texel(iu, iv), texel(iu + 1, iv));
                f.Bottom = spriteTexels(texel(iu, iv + 1), texel(iu + 1, iv + 1));
            }
            return f;
        };
        auto sample = [](const Footprint& F) { return spriteFilter(F.Top, F.Bottom, F.Wx, F.Wy); };
        int x = from;
        if constexpr (Upright) {
            // One texel row pair for the whole run: each column is weighted by rows once.
                        const int64_t g0 = fu - 32768 - kBias, g1 = g0 + du * (to - 1 - from);
            const int c0 = int(std::min(g0, g1) >> 16), c1 = int(std::max(g0, g1) >> 16) + 2;
            if (c1 - c0 <= kSoftSamplerColumns && c1 - c0 <= 2 * (to - from) + 2) {
                SpriteColumn cols[kSoftSamplerColumns];
                // Inside the pattern two at a time; the rest from texels that may lie outside it.
                const int a = rowsInside ? std::clamp(S.X0, c0, c1) : c1, b = rowsInside ? std::clamp(S.X1, a, c1) : c1;
                int c = c0;
                for (; c < a; ++c) {
                    SpriteColumn unused;
                    spriteColumns(spriteTexels(texel(c, iv0), 0), spriteTexels(texel(c, iv0 + 1), 0), wy0, cols[c - c0], unused);
                }
                if (c < b) {
                    const uint32_t* t = S.Texels + std::size_t(iv0) * std::size_t(S.Stride);
                    for (; c + 1 < b; c += 2)
                        spriteColumns(spriteTexels(t + c), spriteTexels(t + S.Stride + c), wy0, cols[c - c0], cols[c + 1 - c0]);
                }
                for (; c < c1; ++c) {
                    SpriteColumn unused;
                    spriteColumns(spriteTexels(texel(c, iv0), 0), spriteTexels(texel(c, iv0 + 1), 0), wy0, cols[c - c0], unused);
                }
                auto cached = [&](int64_t Fu) {
                    const int64_t gu = Fu - 32768 - kBias;
                    const SpriteColumn* l = cols + (int(gu >> 16) - c0);
                    return spriteFilter(l[0], l[1], uint32_t(gu >> 8) & 0xFF);
                };
                for (; x + 1 < to; x += 2, fu += 2 * du) {
                    const SpriteLanes l = spriteLanes(cached(fu), cached(fu + du));
                    if (!spriteZero(l)) spriteBlend<Blend, 2>(d + x, l, tint);
                }
                if (x < to) spriteBlend<Blend, 1>(d + x, spriteLanes(cached(fu), cached(fu)), tint);
                return;
            }
        }
        for (; x + 1 < to; x += 2, fu += 2 * du, fv += 2 * dv) {
            const Footprint f0 = footprint(fu, fv), f1 = footprint(fu + du, fv + dv);
            if (spriteEmpty(f0.Top, f0.Bottom) && spriteEmpty(f1.Top, f1.Bottom)) continue;
            spriteBlend<Blend, 2>(d + x, spriteLanes(sample(f0), sample(f1)), tint);
        }
        if (x < to) {
            const Footprint f = footprint(fu, fv);
            if (!spriteEmpty(f.Top, f.Bottom)) spriteBlend<Blend, 1>(d + x, spriteLanes(sample(f), sample(f)), tint);
        }
    };
    for (const pixman_box32_t* rc = rectsFrom; rc != rectsTo; ++rc) {
        const int xa = std::max(X, rc->x1), xb = std::min(X + W, rc->x2);
        const int ya = std::max(Y, rc->y1), yb = std::min(Y + H, rc->y2);
        if (xa >= xb) continue;
        for (int y = ya; y < yb; ++y) {
            const double u0 = S.M00 * (xa + 0.5) + S.M01 * (y + 0.5) + S.T0;
            const double v0 = S.M10 * (xa + 0.5) + S.M11 * (y + 0.5) + S.T1;
            // The run of this row whose samples can fall inside the pattern (a texel wider with Linear).
            double lo = 0, hi = double(xb - xa);
            auto limit = [&](double Start, double Step, double Min, double Max) {
                if (std::fabs(Step) < 1e-12) {
                    if (Start < Min || Start >= Max) hi = -1;
                    return;
                }
                double t0 = (Min - Start) / Step, t1 = (Max - Start) / Step;
                if (t0 > t1) std::swap(t0, t1);
                lo = std::max(lo, std::floor(t0));
                hi = std::min(hi, std::ceil(t1) + 1);
            };
            limit(u0, S.M00, S.X0 - pad, S.X1 + pad);
            limit(v0, S.M10, S.Y0 - pad, S.Y1 + pad);
            if (hi <= lo) continue;
            const int from = xa + int(lo), to = std::min(xb, xa + int(hi));
            if (from >= to) continue;
            uint32_t* d = F.Row(y);
            // Stepped from the quad's own left edge, so that the texels do not depend on the clip.
            int64_t fu = roundHalfAway((S.M00 * (X + 0.5) + S.M01 * (y + 0.5) + S.T0) * 65536.0) + kBias + du * (from - X);
            int64_t fv = roundHalfAway((S.M10 * (X + 0.5) + S.M11 * (y + 0.5) + S.T1) * 65536.0) + kBias + dv * (from - X);
            // A 1:1 run sampled at texel centres: the four-texel filter would give the nearest texel.
            const bool nearest = !S.Linear || (du == 65536 && dv == 0 && ((fu - 32768) & 0xFFFF) == 0 &&
                                               ((fv - 32768) & 0xFFFF) == 0);
            if (nearest && du == 65536 && dv == 0) {
                // One texel row, left to right: the part inside the pattern is a run of texels.
                const int iv = int((fv - kBias) >> 16), iu = int((fu - kBias) >> 16);
                if (iv < S.Y0 || iv >= S.Y1) continue;
                const int a = std::max(from, from + S.X0 - iu), b = std::min(to, from + S.X1 - iu);
                const uint32_t* t = S.Texels + std::size_t(iv) * std::size_t(S.Stride) + std::size_t(iu - from + a);
                if (a < b) blendRun<Blend>(d + a, t, b - a, tint);
            } else if (nearest && dv == 0) {
                nearestRow.template operator()<true>(d, from, to, fu, fv);
            } else if (nearest) {
                nearestRow.template operator()<false>(d, from, to, fu, fv);
            } else if (dv == 0) {
                bilinear.template operator()<true>(d, from, to, fu, fv);
            } else {
                bilinear.template operator()<false>(d, from, to, fu, fv);
            }
        }
    }
}

}  // namespace

// Affine sampling of one small quad with a uniform colour: nearest texel, or
// the four around the sample point with Linear (texels outside the pattern
// count as transparent), modulated and blended into the frame.
void DrawSprite(TFrameSurface& F, const TSprite& S, int X, int Y, int W, int H, pixman_region32_t& Clip) {
    switch (S.Blend) {
        case kBlendOpaque: return spriteRows<kBlendOpaque>(F, S, X, Y, W, H, Clip);
        case kBlendAdd: return spriteRows<kBlendAdd>(F, S, X, Y, W, H, Clip);
        default: return spriteRows<kBlendOver>(F, S, X, Y, W, H, Clip);
    }
}

bool TSpriteStamps::Takes(const TSprite& S, const pixman_box32_t& Box) {
    return S.Linear && S.M01 == 0 && S.M10 == 0 && (std::fabs(S.M00) != 1 || std::fabs(S.M11) != 1) &&
           Box.x2 - Box.x1 <= kSoftStampSide && Box.y2 - Box.y1 <= kSoftStampSide && Box.x1 < Box.x2 && Box.y1 < Box.y2;
}

namespace {

uint64_t mix(uint64_t H, uint64_t V) { return (H ^ (V + 0x9E3779B97F4A7C15ull + (H << 6) + (H >> 2))) * 0xFF51AFD7ED558CCDull; }

uint64_t bits(double D) {
    uint64_t u;
    std::memcpy(&u, &D, 8);
    return u;
}

uint64_t pair(int A, int B) { return uint64_t(uint32_t(A)) << 32 | uint32_t(B); }

// S as seen from pixel X, Y (its samples untinted), sampled into Into within the box
// Part (of Into's pixels, from that pixel on).
void sampleInto(TFrameSurface& Into, const TSprite& S, int X, int Y, const pixman_box32_t& Part) {
    TSprite r = S;
    r.T0 += S.M00 * X + S.M01 * Y;
    r.T1 += S.M10 * X + S.M11 * Y;
    r.Tint[0] = r.Tint[1] = r.Tint[2] = r.Alpha = 255;
    pixman_region32_t part;
    pixman_region32_init_rect(&part, Part.x1, Part.y1, unsigned(Part.x2 - Part.x1), unsigned(Part.y2 - Part.y1));
    spriteRows<kBlendStore>(Into, r, 0, 0, Into.W, Into.H, part);
    pixman_region32_fini(&part);
}

// S's samples over the W by H pixels from X, Y, untinted, row by row.
std::vector<uint32_t> samplesOf(const TSprite& S, int X, int Y, int W, int H) {
    TFrameSurface stamp(W, H);
    std::fill(stamp.Bits.begin(), stamp.Bits.end(), 0u);
    sampleInto(stamp, S, X, Y, pixman_box32_t{0, 0, W, H});
    return std::move(stamp.Bits);
}

// Texels (W wide, its first at X, Y) blended one for one over Area as S's samples would be.
void drawCopy(TFrameSurface& F, const TSprite& S, const uint32_t* Texels, int W, int X, int Y,
              const pixman_box32_t& Area, pixman_region32_t& Clip) {
    switch (S.Blend) {
        case kBlendOpaque: return copyRows<kBlendOpaque>(F, S, Texels, W, X, Y, Area, Clip);
        case kBlendAdd: return copyRows<kBlendAdd>(F, S, Texels, W, X, Y, Area, Clip);
        default: return copyRows<kBlendOver>(F, S, Texels, W, X, Y, Area, Clip);
    }
}

}  // namespace

std::size_t TSpriteStamps::Hash::operator()(const Key& K) const {
    uint64_t h = mix(reinterpret_cast<uintptr_t>(K.Texture), K.Version);
    h = mix(h, bits(K.U0));
    h = mix(h, bits(K.U1));
    h = mix(h, bits(K.V0));
    h = mix(h, bits(K.V1));
    return std::size_t(mix(h, pair(K.W, K.H)));
}

void TSpriteStamps::Draw(TFrameSurface& F, const TSprite& S, const TStampSource& Source, const pixman_box32_t& Box,
                         const pixman_box32_t& Area, pixman_region32_t& Clip) {
    const int w = Box.x2 - Box.x1, h = Box.y2 - Box.y1;
    const Key key{Source.Texture, Source.Version, Source.U0, Source.U1, Source.V0, Source.V1, w, h};
    auto it = stamps_.find(key);
    if (it == stamps_.end()) {
        // A bounded store: the sizes in use come back soon after a clear.
        if (texels_ + std::size_t(w) * std::size_t(h) > kSoftStampTexels) {
            stamps_.clear();
            texels_ = 0;
        }
        // The pattern sampled over a quad of exactly w by h pixels at the origin.
        TSprite r = S;
        r.M00 = (Source.U1 - Source.U0) / w;
        r.M01 = 0;
        r.T0 = Source.U0;
        r.M10 = 0;
        r.M11 = (Source.V1 - Source.V0) / h;
        r.T1 = Source.V0;
        std::vector<uint32_t> t = samplesOf(r, 0, 0, w, h);
        texels_ += t.size();
        it = stamps_.emplace(key, std::move(t)).first;
    }
    // Its texels one for one over Box, tinted and blended as the samples would be.
    const pixman_box32_t area = Meet(Area, Box);
    if (area.x1 >= area.x2 || area.y1 >= area.y2) return;
    drawCopy(F, S, it->second.data(), w, Box.x1, Box.y1, area, Clip);
}

std::size_t TSpriteStamps::TurnedHash::operator()(const TurnedKey& K) const {
    uint64_t h = mix(reinterpret_cast<uintptr_t>(K.Texture), K.Version);
    for (double d : {K.M00, K.M01, K.T0, K.M10, K.M11, K.T1}) h = mix(h, bits(d));
    h = mix(h, pair(K.X0, K.Y0));
    h = mix(h, pair(K.X1, K.Y1));
    h = mix(h, pair(K.Bx1, K.By1));
    return std::size_t(mix(h, pair(K.Bx2, K.By2)));
}

bool TSpriteStamps::TakesTurned(const TSprite& S, const pixman_box32_t& Box) {
    return S.Linear && (S.M01 != 0 || S.M10 != 0) && int64_t(Box.x2 - Box.x1) * (Box.y2 - Box.y1) >= kSoftTurnedArea;
}

std::size_t TSpriteStamps::PatternHash::operator()(const Pattern& P) const {
    const uint64_t h = mix(mix(reinterpret_cast<uintptr_t>(P.Texture), P.Version), pair(P.X0, P.Y0));
    return std::size_t(mix(h, pair(P.X1, P.Y1)));
}

void TSpriteStamps::NextFrame() {
    ++frame_;
    for (auto it = turnedOf_.begin(); it != turnedOf_.end();) {
        auto t = turned_.find(it->second);
        if (t->second.Frame + 1 < frame_) {
            turnedTexels_ -= t->second.Samples->Bits.size();
            turned_.erase(t);
            it = turnedOf_.erase(it);
        } else {
            ++it;
        }
    }
}

void TSpriteStamps::DrawTurned(TFrameSurface& F, const TSprite& S, const void* Texture, uint64_t Version,
                               const pixman_box32_t& Box, const pixman_box32_t& Area, pixman_region32_t& Clip) {
    constexpr int kBlockW = 64, kBlockH = kSoftTile;
    const int w = Box.x2 - Box.x1, h = Box.y2 - Box.y1;
    const TurnedKey key{Texture, Version, S.M00, S.M01, S.T0, S.M10, S.M11, S.T1, S.X0, S.Y0, S.X1, S.Y1,
                        Box.x1, Box.y1, Box.x2, Box.y2};
    auto it = turned_.find(key);
    if (it == turned_.end()) {
        // The pattern's copy of another turn or place goes.
        auto [of, fresh] = turnedOf_.try_emplace(Pattern{Texture, Version, S.X0, S.Y0, S.X1, S.Y1}, key);
        if (!fresh) {
            auto old = turned_.find(of->second);
            turnedTexels_ -= old->second.Samples->Bits.size();
            turned_.erase(old);
            of->second = key;
        }
        Turned t{std::make_unique<TFrameSurface>(w, h), {}, (w + kBlockW - 1) / kBlockW, frame_};
        std::fill(t.Samples->Bits.begin(), t.Samples->Bits.end(), 0u);
        t.Done.assign(std::size_t(t.Blocks) * std::size_t((h + kBlockH - 1) / kBlockH), 0);
        turnedTexels_ += t.Samples->Bits.size();
        it = turned_.emplace(key, std::move(t)).first;
    }
    Turned& t = it->second;
    t.Frame = frame_;
    const pixman_box32_t area = Meet(Area, Box);
    if (area.x1 >= area.x2 || area.y1 >= area.y2) return;
    // The blocks the pixels to draw need, sampled on first need.
    int n = 0;
    const pixman_box32_t* rects = pixman_region32_rectangles(&Clip, &n);
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t b = Meet(rects[i], area);
        if (b.x1 >= b.x2 || b.y1 >= b.y2) continue;
        for (int by = (b.y1 - Box.y1) / kBlockH; by <= (b.y2 - 1 - Box.y1) / kBlockH; ++by)
            for (int bx = (b.x1 - Box.x1) / kBlockW; bx <= (b.x2 - 1 - Box.x1) / kBlockW; ++bx) {
                uint8_t& done = t.Done[std::size_t(by) * std::size_t(t.Blocks) + std::size_t(bx)];
                if (done) continue;
                sampleInto(*t.Samples, S, Box.x1, Box.y1,
                           pixman_box32_t{bx * kBlockW, by * kBlockH, std::min(w, (bx + 1) * kBlockW),
                                          std::min(h, (by + 1) * kBlockH)});
                done = 1;
            }
    }
    drawCopy(F, S, t.Samples->Bits.data(), w, Box.x1, Box.y1, area, Clip);
}
