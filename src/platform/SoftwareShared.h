// Numbers and blend rules that the software back end's pieces share.
#pragma once

#include <pixman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Types.h"

// Damage is tracked, redrawn and presented in square tiles of this many pixels.
constexpr int kSoftTile = 16;
// A shape over more tiles than this is redrawn only on its changed, unhidden tiles.
constexpr int kSoftLargeShapeTiles = 16;
// A slanted shape over more tiles than this is damaged along its outline only.
constexpr int kSoftOutlineTiles = 4;
// Upright textured quads of more pixels than this go to pixman (and, copied texel
// for pixel, may hide what lies beneath); smaller ones to the sprite sampler.
constexpr int64_t kSoftSamplerArea = 128 * 128;
// Small scaled upright sprites of at most this many pixels a side are drawn from copies
// resampled once for each size; the copies hold at most this many texels in all.
constexpr int kSoftStampSide = 64;
constexpr std::size_t kSoftStampTexels = std::size_t(1) << 19;
// A filtered turned rectangle this many pixels across or more snaps its turn to half-pixel
// steps; over a box of at least this many pixels it is drawn from a copy of its samples.
constexpr float kSoftSnapTurnAcross = 64;
constexpr int64_t kSoftTurnedArea = 64 * 64;
// A shape matches one of the last frame's at most this many shapes after the last match.
constexpr int32_t kSoftMatchReach = 512;
// Texel columns the sampler weighs once for an upright bilinear row, at most.
constexpr int kSoftSamplerColumns = 512;
// A quad that hides what lies beneath starts less than this far from the origin.
constexpr float kSoftCoverReach = 16384;
// Pixel positions are cut to this far from the origin before they become integers:
// far beyond any frame, and near enough that their differences fit an int.
constexpr int32_t kSoftPixelReach = 1 << 24;
// The largest entry of pixman's 16.16 fixed-point transforms.
constexpr double kSoftFixedMax = 32767.0;

// A batch's blend class (BlendClassOf).
enum : int { kBlendOpaque = 0, kBlendOver = 1, kBlendAdd = 2 };

constexpr bool IsAdditive(int Blend) { return Blend == kBlendAdd; }

// The pixman operator that blends a source of class Blend into the frame.
constexpr pixman_op_t PixmanOpOf(int Blend) { return IsAdditive(Blend) ? PIXMAN_OP_ADD : PIXMAN_OP_OVER; }

// Additive blending of one 8-bit channel: the sum, saturated.
constexpr uint32_t AddChannel(uint32_t Target, uint32_t Source) { return std::min(255u, Target + Source); }

// F as an integer, cut to [-Limit, Limit] (NaN gives -Limit).
inline int32_t CutToInt(double F, int32_t Limit = kSoftPixelReach) { return std::clamp(safe_trunc(F), -Limit, Limit); }
