/*
 * Finds the tiles to redraw by comparing this frame's shapes with those of an earlier one. Begin
 * empties the current lists, then AddClear and Add record shapes in drawing order, with a hash and
 * the raw words behind it. Find matches them against the previous lists, marks the tiles of shapes
 * left unmatched on either side and turns the marks into a pixel region. Tiles hidden by later
 * opaque shapes are left out, both there and in VisibleRuns. Retire makes the current lists the
 * previous ones, so it must run after a drawn frame and before the next Begin.
 */
#include "SoftwareDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QuadGeometry.h"
#include "SoftwareTexture.h"
#include "Texture.h"

namespace {

// Folds v into h so that the order of the values counts. Different inputs can still collide, so a
// key match alone never proves two shapes equal.
inline uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// Words of a batch's description: texture (2), its version (2), blend, filter, clip (4).
constexpr uint32_t kHeadWords = 10;
constexpr uint32_t kVertexWords = 5;
static_assert(sizeof(TCanvasVertex) == kVertexWords * 4, "a vertex is compared word for word");

// Appends N words of P to W and gives where they start.
uint32_t append(std::vector<uint32_t>& W, const void* P, std::size_t N) {
    const std::size_t at = W.size();
    // This may move the block, so callers keep the returned offset; a pointer into W holds only
    // until the next append.
    W.resize(at + N);
    std::memcpy(W.data() + at, P, N * 4);
    return uint32_t(at);
}

}  // namespace

// The tile counts round up, so a frame one pixel wider than 10 tiles has 11 columns. In occ_ and
// prevOcc_, -1 means that no opaque shape hides the tile.
TDamageTracker::TDamageTracker(int Width, int Height, bool On)
    : w_(Width), h_(Height), cols_((Width + kSoftTile - 1) / kSoftTile), rows_((Height + kSoftTile - 1) / kSoftTile),
      on_(On) {
    tiles_.assign(std::size_t(cols_) * std::size_t(rows_), 0);
    occ_.assign(tiles_.size(), -1);
    prevOcc_ = occ_;
    pixman_region32_init(&damage_);
}

TDamageTracker::~TDamageTracker() { pixman_region32_fini(&damage_); }

// Swapping keeps the storage of both sets for reuse. The current lists then hold older data until
// Begin clears them and findCovers refills occ_.
void TDamageTracker::Retire() {
    std::swap(prevShapes_, shapes_);
    std::swap(prevWords_, words_);
    std::swap(prevOutlines_, outlines_);
    std::swap(prevOcc_, occ_);
}

// Leaves the previous lists alone: if Retire was not called, the new frame is compared with the
// same earlier one again.
void TDamageTracker::Begin() {
    shapes_.clear();
    words_.clear();
    outlines_.clear();
    covers_.clear();
}

// Records the clear as a shape with no vertices that spans the frame. It must come before any Add,
// because findCovers looks for it at shapes_[0]. A new colour changes the head words, so the clear
// goes unmatched and its tiles are marked wherever no cover hides them.
void TDamageTracker::AddClear(uint32_t Color) {
    const uint32_t head[kHeadWords] = {0, 0, 0, 0, UINT32_MAX, Color, 0, 0, uint32_t(w_), uint32_t(h_)};
    const uint32_t at = append(words_, head, kHeadWords);
    shapes_.push_back(TFrameShape{0, 0, 0, mix(0x5EED, Color), pixman_box32_t{0, 0, w_, h_}, at, at});
}

// Records the shapes of batch Index. Texture, version, blend, filter and clip are shared by the
// whole batch, so a change in one of them makes all its shapes differ from the last frame's.
void TDamageTracker::Add(uint32_t Index, const TDrawBatch& B) {
    pixman_box32_t clip{std::max(0, B.Clip.Left), std::max(0, B.Clip.Top), std::min(w_, B.Clip.Right),
                        std::min(h_, B.Clip.Bottom)};
    if (clip.x1 >= clip.x2 || clip.y1 >= clip.y2) return;
    const uint64_t tex = reinterpret_cast<uintptr_t>(B.Texture), version = B.Texture ? B.Texture->Version() : 0;
    const uint32_t head[kHeadWords] = {uint32_t(tex),     uint32_t(tex >> 32),     uint32_t(version),
                                       uint32_t(version >> 32), uint32_t(B.Blend), uint32_t(B.Linear),
                                       uint32_t(clip.x1), uint32_t(clip.y1),       uint32_t(clip.x2),
                                       uint32_t(clip.y2)};
    const uint32_t at = append(words_, head, kHeadWords);
    uint64_t base = 0;
    for (uint32_t i = 0; i < kHeadWords; i += 2) base = mix(base, uint64_t(head[i]) << 32 | head[i + 1]);
    uint32_t first = 0;
    for (uint8_t n : B.Shapes) {
        // Shapes holds vertex counts; one that runs past the vertices ends the batch.
        if (first + n > B.Vertices.size()) break;
        uint64_t key = base;
        const uint32_t verts = append(words_, B.Vertices.data() + first, std::size_t(n) * kVertexWords);
        const uint32_t* w = words_.data() + verts;
        // Words are hashed in pairs. A quad has 20 words, or 10 pairs; a triangle has 15, so its
        // last word is mixed in alone below.
        for (uint32_t i = 0; i + 1 < n * kVertexWords; i += 2) key = mix(key, uint64_t(w[i]) << 32 | w[i + 1]);
        if (n * kVertexWords % 2) key = mix(key, w[n * kVertexWords - 1]);
        float l = 1e30f, t = 1e30f, r = -1e30f, btm = -1e30f;
        for (uint32_t i = first; i < first + n; ++i) {
            const TCanvasVertex& v = B.Vertices[i];
            l = std::min(l, v.X);
            r = std::max(r, v.X);
            t = std::min(t, v.Y);
            btm = std::max(btm, v.Y);
        }
        constexpr int32_t kReach = 1000000;
        // Rounded outwards and widened by a pixel on each side: an X range of 10.3 to 20.2 becomes
        // 9 to 22, with the right edge exclusive. The clip then cuts it.
        pixman_box32_t bx{CutToInt(std::floor(l), kReach) - 1, CutToInt(std::floor(t), kReach) - 1,
                          CutToInt(std::ceil(r), kReach) + 1, CutToInt(std::ceil(btm), kReach) + 1};
        bx.x1 = std::max(bx.x1, clip.x1);
        bx.y1 = std::max(bx.y1, clip.y1);
        bx.x2 = std::min(bx.x2, clip.x2);
        bx.y2 = std::min(bx.y2, clip.y2);
        if (bx.x1 < bx.x2 && bx.y1 < bx.y2) {
            shapes_.push_back(TFrameShape{Index, first, n, key, bx, at, verts});
            if (on_) describe(B, shapes_.back());
        } else {
            // The shape lies outside the clip, so its vertex words are taken back off the end; the
            // batch's head stays for the shapes that follow.
            words_.resize(verts);
        }
        first += n;
    }
}

// Gives the slot that holds Key, or the empty slot where it belongs, by stepping on from the
// hashed position. The mask needs a power-of-two table, and the loop ends because indexPrevious
// leaves at least half the slots empty.
std::size_t TDamageTracker::slotOf(uint64_t Key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::size_t(Key ^ Key >> 31) & mask;
    while (slots_[i] >= 0 && prevShapes_[std::size_t(slots_[i])].Key != Key) i = (i + 1) & mask;
    return i;
}

// Compares the recorded bits, not float values, so 0.0 and -0.0 count as different. That costs a
// redraw but never misses a change.
bool TDamageTracker::sameAsPrevious(const TFrameShape& S, const TFrameShape& P) const {
    return S.Count == P.Count &&
           std::memcmp(words_.data() + S.Head, prevWords_.data() + P.Head, kHeadWords * 4) == 0 &&
           std::memcmp(words_.data() + S.Verts, prevWords_.data() + P.Verts, std::size_t(S.Count) * kVertexWords * 4) == 0;
}

// Builds the table from key to previous shape. Its size doubles from 16 until it is at least twice
// the number of shapes: 8 shapes get 16 slots, 10 get 32.
void TDamageTracker::indexPrevious() {
    std::size_t n = 16;
    while (n < prevShapes_.size() * 2) n *= 2;
    slots_.assign(n, -1);
    sameKey_.assign(prevShapes_.size(), -1);
    // Going backwards leaves the lowest index at the head of each chain. If shapes 2, 5 and 9
    // share a key, the slot holds 2, sameKey_[2] is 5, sameKey_[5] is 9 and sameKey_[9] is -1.
    // Find relies on this rising order to take the earliest match.
    for (std::size_t i = prevShapes_.size(); i-- > 0;) {
        int32_t& head = slots_[slotOf(prevShapes_[i].Key)];
        sameKey_[i] = head;
        head = int32_t(i);
    }
}

// Marks the tiles of S (number Index of its frame) that no later opaque shape of that frame hides.
void TDamageTracker::markShape(const TFrameShape& S, int32_t Index, const std::vector<Outline>& Outlines,
                               const std::vector<int32_t>& Occ) {
    const int c0 = std::max(0, S.Bounds.x1 / kSoftTile), c1 = std::min(cols_ - 1, (S.Bounds.x2 - 1) / kSoftTile);
    const int r0 = std::max(0, S.Bounds.y1 / kSoftTile), r1 = std::min(rows_ - 1, (S.Bounds.y2 - 1) / kSoftTile);
    const Outline* o = S.Outline >= 0 ? &Outlines[std::size_t(S.Outline)] : nullptr;
    for (int r = r0; r <= r1; ++r) {
        int from = c0, to = c1;
        if (o) {
            // The outline's reach in this row of tiles, a pixel wider on every side.
            const double ya = r * kSoftTile - 1.0, yb = (r + 1) * kSoftTile + 1.0;
            double lo = 1e30, hi = -1e30;
            // Both polygons widen the same lo and hi, so the row's run of tiles spans the two
            // together. If neither reaches the row, hi stays below lo and the row is skipped.
            for (int k = 0; k < 2; ++k) stripReach(o->X[k], o->Y[k], o->N[k], ya, yb, lo, hi);
            if (hi < lo) continue;
            from = std::max(c0, CutToInt(std::floor((lo - 1.0) / kSoftTile)));
            to = std::min(c1, CutToInt(std::floor((hi + 1.0) / kSoftTile)));
        }
        for (int c = from; c <= to; ++c) {
            const std::size_t t = std::size_t(r * cols_ + c);
            // An equal index means that the shape is itself the topmost cover, so its tile is
            // still marked; a higher one means that a later opaque shape hides it.
            if (Occ[t] <= Index) tiles_[t] = 1;
        }
    }
}

// Widens [Lo, Hi] to the x that convex polygon (X, Y) of N corners reaches between heights Ya and Yb.
void TDamageTracker::stripReach(const float* X, const float* Y, int N, double Ya, double Yb, double& Lo, double& Hi) {
    // For a convex polygon, the edges cut to the strip hold its leftmost and rightmost points, so
    // the inside needs no look.
    for (int i = 0; i < N; ++i) {
        double x0 = X[i], y0 = Y[i], x1 = X[(i + 1) % N], y1 = Y[(i + 1) % N];
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if (y1 < Ya || y0 > Yb) continue;
        // A level edge adds both its ends; the interpolation below would divide by almost zero.
        if (y1 - y0 < 1e-9) {
            Lo = std::min({Lo, x0, x1});
            Hi = std::max({Hi, x0, x1});
            continue;
        }
        const double ta = std::max(Ya, y0), tb = std::min(Yb, y1);
        // The edge's x at the cut heights: from (0, 0) to (10, 20) with a strip of 5 to 15, xa is
        // 2.5 and xb is 7.5.
        const double xa = x0 + (x1 - x0) * (ta - y0) / (y1 - y0), xb = x0 + (x1 - x0) * (tb - y0) / (y1 - y0);
        Lo = std::min({Lo, xa, xb});
        Hi = std::max({Hi, xa, xb});
    }
}

// The tiles touched by a shape that is in one frame but not the other.
void TDamageTracker::Find(bool Whole) {
    std::fill(tiles_.begin(), tiles_.end(), uint8_t(0));
    // Needed even when the whole frame is marked, because VisibleRuns reads occ_ and the next
    // frame may compare against it.
    findCovers();
    if (Whole || !havePrev_ || !on_) {
        std::fill(tiles_.begin(), tiles_.end(), uint8_t(1));
    } else {
        // Shapes matched in order (a common subsequence) leave every pixel they alone cover as it was.
        indexPrevious();
        matched_.assign(prevShapes_.size(), 0);
        // Index of the last previous shape matched. Matches must rise, since a changed order
        // changes what lies on top: if A, B becomes B, A, then B matches index 1, A at index 0 is
        // refused, and A's tiles are marked for both frames.
        int32_t last = -1;
        for (std::size_t k = 0; k < shapes_.size(); ++k) {
            const TFrameShape& s = shapes_[k];
            // The first shape that draws the same after the last match.
            int32_t best = slots_[slotOf(s.Key)];
            while (best >= 0 && (best <= last || !sameAsPrevious(s, prevShapes_[std::size_t(best)])))
                best = sameKey_[std::size_t(best)];
            // A match far ahead is refused, because the previous shapes it jumps over would stay
            // unmatched and have their tiles marked.
            if (best >= 0 && best - last <= kSoftMatchReach) {
                matched_[std::size_t(best)] = 1;
                last = best;
            } else {
                markShape(s, int32_t(k), outlines_, occ_);
            }
        }
        // Shapes that are gone or have moved expose what was beneath them, so their old tiles are
        // marked too, judged by the old frame's covers.
        for (std::size_t i = 0; i < prevShapes_.size(); ++i)
            if (!matched_[i]) markShape(prevShapes_[i], int32_t(i), prevOutlines_, prevOcc_);
    }
    tileRuns(0, cols_ - 1, 0, rows_ - 1, TRect{0, 0, w_, h_}, [&](std::size_t T) { return tiles_[T] != 0; });
    // The region is live from the constructor on, so the old one is released before it is built
    // again.
    pixman_region32_fini(&damage_);
    pixman_region32_init_rects(&damage_, boxes_.data(), int(boxes_.size()));
    // After a Whole frame the surface also holds pixels that its shapes don't describe, so the
    // next Find marks everything again.
    havePrev_ = !Whole && on_;
}

// Gives the marked tiles in Box that no shape after Index hides. Call it after Find, which fills
// tiles_ and occ_. The result is boxes_ itself, so the next call overwrites it.
const std::vector<pixman_box32_t>& TDamageTracker::VisibleRuns(const pixman_box32_t& Box, const TRect& Cut,
                                                               int32_t Index) {
    const int c0 = Box.x1 / kSoftTile, c1 = (Box.x2 - 1) / kSoftTile, r0 = Box.y1 / kSoftTile,
              r1 = (Box.y2 - 1) / kSoftTile;
    tileRuns(c0, c1, r0, r1, Cut, [&](std::size_t T) { return tiles_[T] && occ_[T] <= Index; });
    return boxes_;
}

// The runs of tiles in columns C0..C1 of rows R0..R1 for which Picked holds, cut to Cut and the frame, into boxes_.
template <class Pick>
void TDamageTracker::tileRuns(int C0, int C1, int R0, int R1, const TRect& Cut, Pick&& Picked) {
    boxes_.clear();
    for (int r = R0; r <= R1; ++r)
        for (int c = C0; c <= C1;) {
            if (!Picked(std::size_t(r * cols_ + c))) {
                ++c;
                continue;
            }
            // Neighbouring picked tiles in a row become one box: with columns 2 and 3 picked and 4
            // not, e ends at 4 and the box runs from 2 * kSoftTile to 4 * kSoftTile before
            // cutting.
            int e = c;
            while (e <= C1 && Picked(std::size_t(r * cols_ + e))) ++e;
            const pixman_box32_t b{std::max(c * kSoftTile, Cut.Left), std::max(r * kSoftTile, Cut.Top),
                                   std::min({e * kSoftTile, w_, Cut.Right}),
                                   std::min({(r + 1) * kSoftTile, h_, Cut.Bottom})};
            // The cut can leave nothing of a run; such boxes are dropped.
            if (b.x1 < b.x2 && b.y1 < b.y2) boxes_.push_back(b);
            c = e;
        }
}

// Adds what Find needs beyond the bounds: a cover if the shape can hide what is beneath it, or an
// outline if it is large and slanted. S must already be the last entry of shapes_, as its index is
// taken from the size.
void TDamageTracker::describe(const TDrawBatch& B, TFrameShape& S) {
    const TCanvasVertex* v = B.Vertices.data() + S.First;
    const int32_t index = int32_t(shapes_.size() - 1);
    const bool upright = S.Count == 4 && AxisAligned(v);
    const uint32_t col = v[0].Color;
    const bool oneColour = S.Count == 4 && v[1].Color == col && v[2].Color == col && v[3].Color == col;
    // Covers: upright quads of one colour that fill their pixels, untextured or copied texel for pixel.
    if (upright && oneColour && !IsAdditive(B.Blend) && (B.Blend == kBlendOpaque || col >> 24 == 255)) {
        const pixman_box32_t span = CentreBox(v), box = Meet(span, S.Bounds);
        // A smaller box can't contain a full tile, so it could hide next to nothing.
        if (box.x2 - box.x1 >= kSoftTile && box.y2 - box.y1 >= kSoftTile) {
            if (!B.Texture) {
                // With no texture, the cover counts as opaque over its whole box.
                covers_.push_back(Cover{uint32_t(index), box, nullptr, 0, 0});
            } else if ((col & 0xFFFFFF) == 0xFFFFFF && int64_t(box.x2 - box.x1) * (box.y2 - box.y1) > kSoftSamplerArea &&
                       std::fabs(v[0].X) < kSoftCoverReach && std::fabs(v[0].Y) < kSoftCoverReach) {
                // Large upright quads whose pixels match the pattern's texels one for one are plain copies.
                const TQuadTexels q = QuadTexels(*B.Texture, v);
                const TTexelBox p = PatternBox(q, *B.Texture);
                if (TexelForPixel(v, q, p.X1 - p.X0, p.Y1 - p.Y0)) {
                    // An opaque copy draws every pixel over what lies beneath; a blended one, its opaque texels.
                    TGfxTexture* t = B.Blend == kBlendOpaque ? nullptr : B.Texture;
                    // The last two values are the offset from texel to frame pixel. If the span
                    // starts at x 100 and the pattern at texel 4, the offset is 96, and
                    // coverOpaque turns pixel 100 back into texel 4.
                    covers_.push_back(Cover{uint32_t(index), box, t, span.x1 - p.X0, span.y1 - p.Y0});
                }
            }
        }
    }
    // Large slanted shapes: an outline, so that only the tiles along it are marked.
    const int spanC = (S.Bounds.x2 - 1) / kSoftTile - S.Bounds.x1 / kSoftTile + 1;
    const int spanR = (S.Bounds.y2 - 1) / kSoftTile - S.Bounds.y1 / kSoftTile + 1;
    // Shapes that leave here without an outline have their tiles marked from their bounds.
    if (upright || S.Count < 3 || spanC * spanR <= kSoftOutlineTiles) return;
    Outline o;
    o.N[0] = S.Count;
    for (int i = 0; i < S.Count; ++i) {
        o.X[0][i] = v[i].X;
        o.Y[0][i] = v[i].Y;
    }
    if (B.Texture && S.Count == 4) {
        // What the samplers reach: the pattern's texels and one more on every side, mapped back onto the frame.
        const TQuadTexels q = QuadTexels(*B.Texture, v);
        // Corners 0, 1 and 3 give two edge vectors in texels (u, w) and the same two in the frame
        // (a, b). A texel point is written as al * u + be * w from corner 0 and rebuilt in the
        // frame with a and b.
        const double* sx = q.X;
        const double* sy = q.Y;
        const double ux = sx[1] - sx[0], uy = sy[1] - sy[0], wx = sx[3] - sx[0], wy = sy[3] - sy[0];
        const double det = ux * wy - wx * uy;
        if (std::fabs(det) < 1e-9) return;  // drawn from its bounds
        const double ax = v[1].X - v[0].X, ay = v[1].Y - v[0].Y, bx = v[3].X - v[0].X, by = v[3].Y - v[0].Y;
        const double cu[4] = {q.Left - 1, q.Right + 1, q.Right + 1, q.Left - 1};
        const double cv[4] = {q.Top - 1, q.Top - 1, q.Bottom + 1, q.Bottom + 1};
        for (int i = 0; i < 4; ++i) {
            const double ex = cu[i] - sx[0], ey = cv[i] - sy[0];
            // Solves for the two edge shares. With u = (10, 0), w = (0, 10) and a point one texel
            // up and left of corner 0, det is 100 and both shares are -0.1; a frame edge 20 long
            // then moves the corner back by 2.
            const double al = (wy * ex - wx * ey) / det, be = (ux * ey - uy * ex) / det;
            o.X[1][i] = float(v[0].X + al * ax + be * bx);
            o.Y[1][i] = float(v[0].Y + al * ay + be * by);
        }
        o.N[1] = 4;
    }
    S.Outline = int32_t(outlines_.size());
    outlines_.push_back(o);
}

// Tests the texels that land on one tile, given by its index in the grid. Tiles at the right and
// bottom edges are cut to the frame.
bool TDamageTracker::coverOpaque(const Cover& C, int Tile) {
    const int x0 = (Tile % cols_) * kSoftTile, y0 = (Tile / cols_) * kSoftTile;
    return SoftOpaque(*C.Texture, x0 - C.Dx, y0 - C.Dy, std::min(w_, x0 + kSoftTile) - x0,
                      std::min(h_, y0 + kSoftTile) - y0);
}

// Fills occ_ with the index of the topmost opaque shape over each tile. Covers were added in
// drawing order, so going backwards the first to claim a tile is the highest, and the o < 0 test
// keeps it.
void TDamageTracker::findCovers() {
    std::fill(occ_.begin(), occ_.end(), -1);
    // From the last cover back: a tile found hidden needs no look at the covers below.
    for (auto it = covers_.rbegin(); it != covers_.rend(); ++it) {
        const Cover& c = *it;
        if (c.Shape == 0 || (c.Shape == 1 && shapes_[0].Count == 0)) continue;  // nothing beneath but the clear
        // The tiles wholly inside the box (the last row and column end at the frame's edge).
        const int c0 = (c.Box.x1 + kSoftTile - 1) / kSoftTile, r0 = (c.Box.y1 + kSoftTile - 1) / kSoftTile;
        const int c1 = c.Box.x2 >= w_ ? cols_ - 1 : c.Box.x2 / kSoftTile - 1;
        const int r1 = c.Box.y2 >= h_ ? rows_ - 1 : c.Box.y2 / kSoftTile - 1;
        if (c0 > c1 || r0 > r1) continue;
        const std::vector<uint8_t>* opaque = c.Texture ? &coverTiles(c, c0, c1, r0, r1) : nullptr;
        std::size_t i = 0;
        for (int r = r0; r <= r1; ++r)
            for (int k = c0; k <= c1; ++k, ++i) {
                int32_t& o = occ_[std::size_t(r * cols_ + k)];
                // i runs row by row from the first tile, the same order in which coverTiles fills
                // its list.
                if (o < 0 && (!opaque || (*opaque)[i])) o = int32_t(c.Shape);
            }
    }
}

// Tells for each tile of the range whether the pattern is opaque there. The reference is good
// until the next call, which may refill allOpaque_ or replace a kept entry.
const std::vector<uint8_t>& TDamageTracker::coverTiles(const Cover& C, int C0, int C1, int R0, int R1) {
    const std::size_t n = std::size_t(C1 - C0 + 1) * std::size_t(R1 - R0 + 1);
    // A pattern opaque all over its tiles needs no look at each (a moving one has a new offset every frame).
    const int x0 = C0 * kSoftTile, y0 = R0 * kSoftTile;
    const int x1 = std::min(w_, (C1 + 1) * kSoftTile), y1 = std::min(h_, (R1 + 1) * kSoftTile);
    if (SoftOpaque(*C.Texture, x0 - C.Dx, y0 - C.Dy, x1 - x0, y1 - y0)) {
        allOpaque_.assign(n, 1);
        return allOpaque_;
    }
    const uint64_t version = C.Texture->Version();
    // A kept result is reused only if texture, version, offset and tile range all agree; the
    // version is there because the same texture object can change.
    for (const CoverTiles& t : coverTiles_)
        if (t.Texture == C.Texture && t.Version == version && t.Dx == C.Dx && t.Dy == C.Dy && t.C0 == C0 &&
            t.C1 == C1 && t.R0 == R0 && t.R1 == R1)
            return t.Opaque;
    constexpr std::size_t kKept = 8;
    if (coverTiles_.size() < kKept) coverTiles_.emplace_back();
    // Once kKept entries exist, the counter wraps round and they are replaced in turn.
    CoverTiles& t = coverTiles_[nextCoverTiles_++ % coverTiles_.size()];
    t = CoverTiles{C.Texture, version, C.Dx, C.Dy, C0, C1, R0, R1, std::vector<uint8_t>(n)};
    std::size_t i = 0;
    for (int r = R0; r <= R1; ++r)
        for (int k = C0; k <= C1; ++k) t.Opaque[i++] = coverOpaque(C, r * cols_ + k);
    return t.Opaque;
}
