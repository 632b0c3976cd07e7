// The software back end: the frame's batches are composited with pixman into
// one frame surface. Each frame's shapes are compared with the last frame's;
// only the tiles that hold a changed shape are redrawn (every shape that
// touches them, clipped to them) and presented. A change under a later shape
// that covers a tile with opaque pixels leaves that tile as it was, and a large
// slanted shape marks only the tiles along its outline's rows.
#include <SDL.h>
#include <pixman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Backend.h"
#include "Texture.h"

namespace {

constexpr int kTile = 16;

struct Shape {
    uint32_t Batch;
    uint32_t First;  // first vertex in the batch
    uint8_t Count;   // 3 or 4 vertices; 0 for the clear
    uint64_t Key;
    pixman_box32_t Bounds;
    int32_t Outline = -1;  // the shape's outline, for a large slanted one
};

// Up to two convex polygons of four corners (three for a triangle) that
// together hold every pixel centre a shape may draw.
struct Outline {
    float X[2][4], Y[2][4];
    uint8_t N[2] = {0, 0};
};

// Pixels of Box that a shape draws independently of what lies beneath: all of
// them (no Texture), or those whose texel (pixel - (Dx, Dy)) is opaque.
struct Cover {
    uint32_t Shape;
    pixman_box32_t Box;
    TGfxTexture* Texture;
    int Dx, Dy;
};

inline uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

inline uint64_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// 0xAABBGGRR to a premultiplied pixman colour; Opaque ignores the alpha.
pixman_color_t pixmanColor(uint32_t C, bool Opaque) {
    uint32_t r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF, a = Opaque ? 255 : C >> 24;
    auto ch = [a](uint32_t v) { return uint16_t((v * a * 0x101u + 127) / 255); };
    return pixman_color_t{ch(r), ch(g), ch(b), uint16_t(a * 0x101u)};
}

class SoftwareBackend : public TDrawBackend {
public:
    SoftwareBackend(SDL_Window* W, int Width, int Height, bool Damage)
        : window_(W), w_(Width), h_(Height), damageOn_(Damage) {
        bits_.assign(std::size_t(w_) * std::size_t(h_), 0xFF000000u);
        frame_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, w_, h_, bits_.data(), w_ * 4);
        cols_ = (w_ + kTile - 1) / kTile;
        rows_ = (h_ + kTile - 1) / kTile;
        tiles_.assign(std::size_t(cols_) * std::size_t(rows_), 0);
        occ_.assign(tiles_.size(), -1);
        prevOcc_ = occ_;
        pixman_region32_init(&damage_);
        if (window_) SDL_AddEventWatch(&SoftwareBackend::mapMouse, this);
        findPeriod();
    }
    ~SoftwareBackend() override {
        if (window_) SDL_DelEventWatch(&SoftwareBackend::mapMouse, this);
        pixman_region32_fini(&damage_);
        pixman_image_unref(frame_);
    }

    std::string Name() const override { return "pixman software compositing"; }
    TDrawKind Kind() const override { return TDrawKind::Software; }

    void Begin(uint32_t Color, bool Clear) override {
        startFrame();
        if (Clear) {
            Shape s{0, 0, 0, mix(0x5EED, Color), pixman_box32_t{0, 0, w_, h_}};
            clearColor_ = Color;
            shapes_.push_back(s);
        } else {
            onTop_ = true;
        }
    }

    void Submit(std::vector<TDrawBatch>& Batches) override {
        if (!open_) {
            startFrame();
            onTop_ = true;
        }
        for (TDrawBatch& b : Batches) {
            if (b.Indices.empty()) continue;
            const uint32_t index = uint32_t(batches_.size());
            batches_.push_back(std::move(b));
            TDrawBatch& x = batches_.back();
            pixman_box32_t clip{std::max(0, x.Clip.Left), std::max(0, x.Clip.Top), std::min(w_, x.Clip.Right),
                                std::min(h_, x.Clip.Bottom)};
            if (clip.x1 >= clip.x2 || clip.y1 >= clip.y2) continue;
            x.Clip = TRect{clip.x1, clip.y1, clip.x2, clip.y2};
            uint64_t base = mix(reinterpret_cast<uintptr_t>(x.Texture), x.Texture ? x.Texture->Version() : 0);
            base = mix(base, uint64_t(x.Blend) | uint64_t(x.Linear) << 8);
            base = mix(base, uint64_t(uint32_t(clip.x1)) << 32 | uint32_t(clip.y1));
            base = mix(base, uint64_t(uint32_t(clip.x2)) << 32 | uint32_t(clip.y2));
            uint32_t first = 0;
            for (uint8_t n : x.Shapes) {
                if (first + n > x.Vertices.size()) break;
                uint64_t key = base;
                float l = 1e30f, t = 1e30f, r = -1e30f, btm = -1e30f;
                for (uint32_t i = first; i < first + n; ++i) {
                    const TCanvasVertex& v = x.Vertices[i];
                    key = mix(key, bitsOf(v.X) << 32 | bitsOf(v.Y));
                    key = mix(key, uint64_t(v.Color) << 32 ^ (bitsOf(v.U) << 16) ^ bitsOf(v.V));
                    l = std::min(l, v.X);
                    r = std::max(r, v.X);
                    t = std::min(t, v.Y);
                    btm = std::max(btm, v.Y);
                }
                pixman_box32_t bx{int(std::max(-1e6f, std::floor(l))) - 1, int(std::max(-1e6f, std::floor(t))) - 1,
                                  int(std::min(1e6f, std::ceil(r))) + 1, int(std::min(1e6f, std::ceil(btm))) + 1};
                bx.x1 = std::max(bx.x1, clip.x1);
                bx.y1 = std::max(bx.y1, clip.y1);
                bx.x2 = std::min(bx.x2, clip.x2);
                bx.y2 = std::min(bx.y2, clip.y2);
                if (bx.x1 < bx.x2 && bx.y1 < bx.y2) {
                    shapes_.push_back(Shape{index, first, n, key, bx});
                    if (damageOn_) describe(x, shapes_.back());
                }
                first += n;
            }
        }
        Batches.clear();
    }

    void ReadFrame(std::vector<uint32_t>& Pixels) override {
        compose();
        Pixels = bits_;
        for (uint32_t& p : Pixels) p |= 0xFF000000u;
    }

    void Present() override {
        if (dropFrame()) {
            presented_ = 0;
            open_ = false;
            dropped_ = true;
            return;
        }
        compose();
        presented_ = 0;
        int n = 0;
        const pixman_box32_t* b = pixman_region32_rectangles(&damage_, &n);
        for (int i = 0; i < n; ++i) presented_ += int64_t(b[i].x2 - b[i].x1) * (b[i].y2 - b[i].y1);
        present();
        open_ = false;  // the frame stays composed until the next one starts
    }

    void SetWindowed(bool Windowed) override {
        if (window_) SDL_SetWindowFullscreen(window_, Windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        surfaceKey_ = {};
    }

    int64_t PresentedPixels() const override { return presented_; }

private:
    void startFrame() {
        if (open_) return;
        if (composed_) {
            std::swap(prevShapes_, shapes_);
            std::swap(prevOutlines_, outlines_);
            std::swap(prevOcc_, occ_);
        } else if (!dropped_) {
            havePrev_ = false;  // a frame left undrawn leaves the surface behind its shapes: the next is drawn whole
        }
        // After a dropped frame the next is compared with the last one drawn.
        open_ = true;
        composed_ = false;
        dropped_ = false;
        onTop_ = false;
        shapes_.clear();
        outlines_.clear();
        covers_.clear();
        batches_.clear();
    }

    // Frames are shown at most at the display's refresh rate (60 Hz where it is not known), as the
    // renderer shows them with vsync: a frame due before the display can show it is dropped undrawn.
    // Frames drawn over the last one, or already composed, are always shown; without a real display
    // (offscreen, dummy or no window) every frame is.
    bool dropFrame() {
        if (!window_ || onTop_ || composed_ || period_ <= 0) return false;
        const double now = std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
        if (now < nextShow_) return true;
        nextShow_ = std::max(nextShow_ + period_, now);
        return false;
    }
    void findPeriod() {
        period_ = 0;
        if (!window_) return;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return;
        SDL_DisplayMode mode{};
        const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        period_ = 1000.0 / hz;
    }

    std::size_t slotOf(uint64_t Key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = std::size_t(Key ^ Key >> 31) & mask;
        while (slots_[i] >= 0 && prevShapes_[std::size_t(slots_[i])].Key != Key) i = (i + 1) & mask;
        return i;
    }
    void indexPrevious() {
        std::size_t n = 16;
        while (n < prevShapes_.size() * 2) n *= 2;
        slots_.assign(n, -1);
        sameKey_.assign(prevShapes_.size(), -1);
        for (std::size_t i = prevShapes_.size(); i-- > 0;) {
            int32_t& head = slots_[slotOf(prevShapes_[i].Key)];
            sameKey_[i] = head;
            head = int32_t(i);
        }
    }

    void describe(const TDrawBatch& B, Shape& S);
    void findCovers();
    bool coverOpaque(const Cover& C, int Tile);
    // Marks the tiles of S (number Index of its frame) that no later opaque shape of that frame hides.
    void markShape(const Shape& S, int32_t Index, const std::vector<Outline>& Outlines, const std::vector<int32_t>& Occ) {
        const int c0 = std::max(0, S.Bounds.x1 / kTile), c1 = std::min(cols_ - 1, (S.Bounds.x2 - 1) / kTile);
        const int r0 = std::max(0, S.Bounds.y1 / kTile), r1 = std::min(rows_ - 1, (S.Bounds.y2 - 1) / kTile);
        const Outline* o = S.Outline >= 0 ? &Outlines[std::size_t(S.Outline)] : nullptr;
        for (int r = r0; r <= r1; ++r) {
            int from = c0, to = c1;
            if (o) {
                // The outline's reach in this row of tiles, a pixel wider on every side.
                const double ya = r * kTile - 1.0, yb = (r + 1) * kTile + 1.0;
                double lo = 1e30, hi = -1e30;
                for (int k = 0; k < 2; ++k) stripReach(o->X[k], o->Y[k], o->N[k], ya, yb, lo, hi);
                if (hi < lo) continue;
                from = std::max(c0, int(std::floor((lo - 1.0) / kTile)));
                to = std::min(c1, int(std::floor((hi + 1.0) / kTile)));
            }
            for (int c = from; c <= to; ++c) {
                const std::size_t t = std::size_t(r * cols_ + c);
                if (Occ[t] <= Index) tiles_[t] = 1;
            }
        }
    }
    // Widens [Lo, Hi] to the x that convex polygon (X, Y) of N corners reaches between heights Ya and Yb.
    static void stripReach(const float* X, const float* Y, int N, double Ya, double Yb, double& Lo, double& Hi) {
        for (int i = 0; i < N; ++i) {
            double x0 = X[i], y0 = Y[i], x1 = X[(i + 1) % N], y1 = Y[(i + 1) % N];
            if (y0 > y1) {
                std::swap(x0, x1);
                std::swap(y0, y1);
            }
            if (y1 < Ya || y0 > Yb) continue;
            if (y1 - y0 < 1e-9) {
                Lo = std::min({Lo, x0, x1});
                Hi = std::max({Hi, x0, x1});
                continue;
            }
            const double ta = std::max(Ya, y0), tb = std::min(Yb, y1);
            const double xa = x0 + (x1 - x0) * (ta - y0) / (y1 - y0), xb = x0 + (x1 - x0) * (tb - y0) / (y1 - y0);
            Lo = std::min({Lo, xa, xb});
            Hi = std::max({Hi, xa, xb});
        }
    }

    // The tiles touched by a shape that is in one frame but not the other.
    void findDamage() {
        std::fill(tiles_.begin(), tiles_.end(), uint8_t(0));
        findCovers();
        if (onTop_ || !havePrev_ || !damageOn_) {
            std::fill(tiles_.begin(), tiles_.end(), uint8_t(1));
        } else {
            // Shapes matched in order (a common subsequence) leave every pixel they alone cover as it was.
            indexPrevious();
            matched_.assign(prevShapes_.size(), 0);
            int32_t last = -1;
            for (std::size_t k = 0; k < shapes_.size(); ++k) {
                const Shape& s = shapes_[k];
                // The first shape of the same key after the last match.
                int32_t best = slots_[slotOf(s.Key)];
                while (best >= 0 && best <= last) best = sameKey_[std::size_t(best)];
                if (best >= 0 && best - last <= 512) {
                    matched_[std::size_t(best)] = 1;
                    last = best;
                } else {
                    markShape(s, int32_t(k), outlines_, occ_);
                }
            }
            for (std::size_t i = 0; i < prevShapes_.size(); ++i)
                if (!matched_[i]) markShape(prevShapes_[i], int32_t(i), prevOutlines_, prevOcc_);
        }
        tileRuns(0, cols_ - 1, 0, rows_ - 1, TRect{0, 0, w_, h_}, [&](std::size_t T) { return tiles_[T] != 0; });
        pixman_region32_fini(&damage_);
        pixman_region32_init_rects(&damage_, boxes_.data(), int(boxes_.size()));
    }

    // The runs of tiles in columns C0..C1 of rows R0..R1 for which Picked holds, cut to Cut and the frame, into boxes_.
    template <class Pick>
    void tileRuns(int C0, int C1, int R0, int R1, const TRect& Cut, Pick&& Picked) {
        boxes_.clear();
        for (int r = R0; r <= R1; ++r)
            for (int c = C0; c <= C1;) {
                if (!Picked(std::size_t(r * cols_ + c))) {
                    ++c;
                    continue;
                }
                int e = c;
                while (e <= C1 && Picked(std::size_t(r * cols_ + e))) ++e;
                const pixman_box32_t b{std::max(c * kTile, Cut.Left), std::max(r * kTile, Cut.Top),
                                       std::min({e * kTile, w_, Cut.Right}), std::min({(r + 1) * kTile, h_, Cut.Bottom})};
                if (b.x1 < b.x2 && b.y1 < b.y2) boxes_.push_back(b);
                c = e;
            }
    }

    void compose() {
        if (composed_) return;
        composed_ = true;
        findDamage();
        havePrev_ = !onTop_ && damageOn_;
        if (!pixman_region32_not_empty(&damage_)) return;
        pixman_region32_t clip;
        pixman_region32_init(&clip);
        uint32_t clipBatch = UINT32_MAX;
        for (std::size_t k = 0; k < shapes_.size(); ++k) {
            const Shape& s = shapes_[k];
            pixman_box32_t b = s.Bounds;
            if (pixman_region32_contains_rectangle(&damage_, &b) == PIXMAN_REGION_OUT) continue;
            const TDrawBatch* batch = s.Count ? &batches_[s.Batch] : nullptr;
            const TRect cut = batch ? batch->Clip : TRect{0, 0, w_, h_};
            const int c0 = b.x1 / kTile, c1 = (b.x2 - 1) / kTile, r0 = b.y1 / kTile, r1 = (b.y2 - 1) / kTile;
            if (!batch || (c1 - c0 + 1) * (r1 - r0 + 1) > 16) {
                // A large shape is drawn only on the changed tiles where no later opaque shape hides it.
                tileRuns(c0, c1, r0, r1, cut, [&](std::size_t T) { return tiles_[T] && occ_[T] <= int32_t(k); });
                if (boxes_.empty()) continue;
                pixman_region32_fini(&clip);
                pixman_region32_init_rects(&clip, boxes_.data(), int(boxes_.size()));
                pixman_image_set_clip_region32(frame_, &clip);
                clipBatch = UINT32_MAX;
            } else if (clipBatch != s.Batch) {
                pixman_region32_fini(&clip);
                pixman_region32_init_rect(&clip, cut.Left, cut.Top, unsigned(std::max(0, cut.Width())),
                                          unsigned(std::max(0, cut.Height())));
                pixman_region32_intersect(&clip, &clip, &damage_);
                pixman_image_set_clip_region32(frame_, &clip);
                clipBatch = s.Batch;
            }
            if (!batch) {
                pixman_color_t c = pixmanColor(clearColor_, true);
                pixman_box32_t all{0, 0, w_, h_};
                pixman_image_fill_boxes(PIXMAN_OP_SRC, frame_, &c, 1, &all);
                continue;
            }
            drawShape(*batch, s, clip);
        }
        pixman_image_set_clip_region32(frame_, nullptr);
        pixman_region32_fini(&clip);
    }

    void drawShape(const TDrawBatch& B, const Shape& S, pixman_region32_t& Clip);
    void texturedQuad(const TDrawBatch& B, const TCanvasVertex* V, const pixman_box32_t& Box, pixman_region32_t& Clip);
    void solidQuad(const TDrawBatch& B, const TCanvasVertex* V, const pixman_box32_t& Box);
    struct Sprite {
        const uint32_t* Texels;
        int Stride, X0, Y0, X1, Y1;  // the texel rectangle that may show
        double M00, M01, T0, M10, M11, T1;  // dest pixel centre to texel position
        uint32_t Tint[3], Alpha;            // 0..255 each: tint times alpha, and alpha
        int Blend;
        bool Linear;
    };
    void sprite(const Sprite& S, int X, int Y, int W, int H, pixman_region32_t& Clip);
    template <int Blend>
    void spriteRows(const Sprite& S, int X, int Y, int W, int H, pixman_region32_t& Clip);
    void solidTriangles(int Blend, uint32_t Color, const TCanvasVertex* V, const int (*Tri)[3], int Count);
    void raster(const TDrawBatch& B, const TCanvasVertex& A, const TCanvasVertex& Bv, const TCanvasVertex& C,
                pixman_region32_t& Clip);

    void present();
    static int mapMouse(void* Self, SDL_Event* E);

    SDL_Window* window_;
    int w_, h_;
    std::vector<uint32_t> bits_;
    pixman_image_t* frame_;
    std::vector<TDrawBatch> batches_;
    std::vector<Shape> shapes_, prevShapes_;
    std::vector<Outline> outlines_, prevOutlines_;
    std::vector<Cover> covers_;
    // The last frame's shapes by key: an open-addressed table of the first shape
    // of each key, and for each shape the next one of the same key.
    std::vector<int32_t> slots_, sameKey_;
    std::vector<uint8_t> matched_;
    std::vector<pixman_box32_t> boxes_;
    // Per tile, the last shape of the frame that covers it with opaque pixels (-1: none).
    std::vector<int32_t> occ_, prevOcc_;
    uint32_t clearColor_ = 0;
    bool damageOn_;
    bool open_ = false, composed_ = false, onTop_ = false, havePrev_ = false, dropped_ = false;
    using Clock = std::chrono::steady_clock;
    double period_ = 0, nextShow_ = 0;  // ms
    int64_t presented_ = 0;
    int cols_, rows_;
    std::vector<uint8_t> tiles_;
    pixman_region32_t damage_;
    // The window surface last presented to, and its letter box.
    struct SurfaceKey {
        void* Surface = nullptr;
        void* Pixels = nullptr;
        int W = 0, H = 0;
        bool operator==(const SurfaceKey&) const = default;
    } surfaceKey_;
    float scale_ = 1;
    int offX_ = 0, offY_ = 0;
};

void SoftwareBackend::drawShape(const TDrawBatch& B, const Shape& S, pixman_region32_t& Clip) {
    const TCanvasVertex* v = B.Vertices.data() + S.First;
    if (B.Texture) {
        if (S.Count == 4) {
            texturedQuad(B, v, S.Bounds, Clip);
        } else {
            raster(B, v[0], v[1], v[2], Clip);
        }
        return;
    }
    bool uniform = true;
    for (int i = 1; i < S.Count; ++i) uniform = uniform && v[i].Color == v[0].Color;
    if (!uniform) {
        raster(B, v[0], v[1], v[2], Clip);
        if (S.Count == 4) raster(B, v[0], v[2], v[3], Clip);
        return;
    }
    if (S.Count == 4) {
        solidQuad(B, v, S.Bounds);
    } else {
        static const int tri[1][3] = {{0, 1, 2}};
        solidTriangles(B.Blend, v[0].Color, v, tri, 1);
    }
}


// The clip rectangles that may meet rows Y0..Y1 (banded, top to bottom).
static std::pair<const pixman_box32_t*, const pixman_box32_t*> rowsOf(pixman_region32_t& Clip, int Y0, int Y1) {
    int n = 0;
    const pixman_box32_t* r = pixman_region32_rectangles(&Clip, &n);
    const pixman_box32_t* first =
        std::lower_bound(r, r + n, Y0, [](const pixman_box32_t& b, int y) { return b.y2 <= y; });
    const pixman_box32_t* last = first;
    while (last != r + n && last->y1 < Y1) ++last;
    return {first, last};
}

static bool axisAligned(const TCanvasVertex* V) {
    return V[0].Y == V[1].Y && V[3].Y == V[2].Y && V[0].X == V[3].X && V[1].X == V[2].X;
}

// Pixels whose centres lie inside [A, B).
static void centreSpan(float A, float B, int& From, int& To) {
    if (A > B) std::swap(A, B);
    From = int(std::ceil(A - 0.5f));
    To = int(std::ceil(B - 0.5f));
}

// The pixels whose centres an upright quad holds.
static pixman_box32_t centreBox(const TCanvasVertex* V) {
    pixman_box32_t b;
    centreSpan(V[0].X, V[1].X, b.x1, b.x2);
    centreSpan(V[0].Y, V[3].Y, b.y1, b.y2);
    return b;
}

static pixman_box32_t meet(const pixman_box32_t& A, const pixman_box32_t& B) {
    return pixman_box32_t{std::max(A.x1, B.x1), std::max(A.y1, B.y1), std::min(A.x2, B.x2), std::min(A.y2, B.y2)};
}

// A textured quad's corners in texels, and the pattern's texel rectangle
// around them (before it is cut to the texture).
struct QuadTexels {
    double X[4], Y[4];
    double Left, Top, Right, Bottom;
};

static QuadTexels quadTexels(const TGfxTexture& T, const TCanvasVertex* V) {
    QuadTexels q;
    for (int i = 0; i < 4; ++i) {
        q.X[i] = double(V[i].U) * T.Width();
        q.Y[i] = double(V[i].V) * T.Height();
    }
    q.Left = std::floor(std::min({q.X[0], q.X[1], q.X[2], q.X[3]}) + 1e-6);
    q.Right = std::ceil(std::max({q.X[0], q.X[1], q.X[2], q.X[3]}) - 1e-6);
    q.Top = std::floor(std::min({q.Y[0], q.Y[1], q.Y[2], q.Y[3]}) + 1e-6);
    q.Bottom = std::ceil(std::max({q.Y[0], q.Y[1], q.Y[2], q.Y[3]}) - 1e-6);
    return q;
}

// Whether an upright quad's pixels take the pattern's Vw by Vh texels one for one.
static bool texelForPixel(const TCanvasVertex* V, const QuadTexels& Q, int Vw, int Vh) {
    if (!(axisAligned(V) && V[1].X > V[0].X && V[3].Y > V[0].Y && Q.X[1] > Q.X[0] && Q.Y[3] > Q.Y[0])) return false;
    const pixman_box32_t c = centreBox(V);
    return c.x2 - c.x1 == Vw && c.y2 - c.y1 == Vh;
}

void SoftwareBackend::describe(const TDrawBatch& B, Shape& S) {
    const TCanvasVertex* v = B.Vertices.data() + S.First;
    const int32_t index = int32_t(shapes_.size() - 1);
    const bool upright = S.Count == 4 && axisAligned(v);
    const uint32_t col = v[0].Color;
    const bool oneColour = S.Count == 4 && v[1].Color == col && v[2].Color == col && v[3].Color == col;
    // Covers: upright quads of one colour that fill their pixels, untextured or copied texel for pixel.
    if (upright && oneColour && B.Blend != 2 && (B.Blend == 0 || col >> 24 == 255)) {
        const pixman_box32_t span = centreBox(v), box = meet(span, S.Bounds);
        if (box.x2 - box.x1 >= kTile && box.y2 - box.y1 >= kTile) {
            if (!B.Texture) {
                covers_.push_back(Cover{uint32_t(index), box, nullptr, 0, 0});
            } else if ((col & 0xFFFFFF) == 0xFFFFFF && int64_t(box.x2 - box.x1) * (box.y2 - box.y1) > 128 * 128 &&
                       std::fabs(v[0].X) < 16384 && std::fabs(v[0].Y) < 16384) {
                // Large upright quads whose pixels match the pattern's texels one for one are plain copies.
                const QuadTexels q = quadTexels(*B.Texture, v);
                const int vx0 = std::clamp(int(q.Left), 0, B.Texture->Width());
                const int vx1 = std::clamp(int(q.Right), 0, B.Texture->Width());
                const int vy0 = std::clamp(int(q.Top), 0, B.Texture->Height());
                const int vy1 = std::clamp(int(q.Bottom), 0, B.Texture->Height());
                if (texelForPixel(v, q, vx1 - vx0, vy1 - vy0)) {
                    // An opaque copy draws every pixel over what lies beneath; a blended one, its opaque texels.
                    TGfxTexture* t = B.Blend == 0 ? nullptr : B.Texture;
                    covers_.push_back(Cover{uint32_t(index), box, t, span.x1 - vx0, span.y1 - vy0});
                }
            }
        }
    }
    // Large slanted shapes: an outline, so that only the tiles along it are marked.
    const int spanC = (S.Bounds.x2 - 1) / kTile - S.Bounds.x1 / kTile + 1;
    const int spanR = (S.Bounds.y2 - 1) / kTile - S.Bounds.y1 / kTile + 1;
    if (upright || S.Count < 3 || spanC * spanR <= 4) return;
    Outline o;
    o.N[0] = S.Count;
    for (int i = 0; i < S.Count; ++i) {
        o.X[0][i] = v[i].X;
        o.Y[0][i] = v[i].Y;
    }
    if (B.Texture && S.Count == 4) {
        // What the samplers reach: the pattern's texels and one more on every side, mapped back onto the frame.
        const QuadTexels q = quadTexels(*B.Texture, v);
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
            const double al = (wy * ex - wx * ey) / det, be = (ux * ey - uy * ex) / det;
            o.X[1][i] = float(v[0].X + al * ax + be * bx);
            o.Y[1][i] = float(v[0].Y + al * ay + be * by);
        }
        o.N[1] = 4;
    }
    S.Outline = int32_t(outlines_.size());
    outlines_.push_back(o);
}

bool SoftwareBackend::coverOpaque(const Cover& C, int Tile) {
    const int x0 = (Tile % cols_) * kTile, y0 = (Tile / cols_) * kTile;
    return C.Texture->Opaque(x0 - C.Dx, y0 - C.Dy, std::min(w_, x0 + kTile) - x0, std::min(h_, y0 + kTile) - y0);
}

void SoftwareBackend::findCovers() {
    std::fill(occ_.begin(), occ_.end(), -1);
    // From the last cover back: a tile found hidden needs no look at the covers below.
    for (auto it = covers_.rbegin(); it != covers_.rend(); ++it) {
        const Cover& c = *it;
        if (c.Shape == 0 || (c.Shape == 1 && shapes_[0].Count == 0)) continue;  // nothing beneath but the clear
        // The tiles wholly inside the box (the last row and column end at the frame's edge).
        const int c0 = (c.Box.x1 + kTile - 1) / kTile, r0 = (c.Box.y1 + kTile - 1) / kTile;
        const int c1 = c.Box.x2 >= w_ ? cols_ - 1 : c.Box.x2 / kTile - 1;
        const int r1 = c.Box.y2 >= h_ ? rows_ - 1 : c.Box.y2 / kTile - 1;
        if (c0 > c1 || r0 > r1) continue;
        for (int r = r0; r <= r1; ++r)
            for (int k = c0; k <= c1; ++k) {
                int32_t& o = occ_[std::size_t(r * cols_ + k)];
                if (o < 0 && (!c.Texture || coverOpaque(c, r * cols_ + k))) o = int32_t(c.Shape);
            }
    }
}

static pixman_op_t opOf(int Blend) { return Blend == 2 ? PIXMAN_OP_ADD : PIXMAN_OP_OVER; }

void SoftwareBackend::solidQuad(const TDrawBatch& B, const TCanvasVertex* V, const pixman_box32_t& Box) {
    if (axisAligned(V)) {
        const pixman_box32_t box = meet(centreBox(V), Box);
        const int x0 = box.x1, y0 = box.y1, x1 = box.x2, y1 = box.y2;
        if (x0 >= x1 || y0 >= y1) return;
        pixman_color_t c = pixmanColor(V[0].Color, B.Blend == 0);
        if (B.Blend == 0 || c.alpha == 0xFFFF) {
            if (B.Blend != 2) {
                pixman_image_fill_boxes(PIXMAN_OP_SRC, frame_, &c, 1, &box);
                return;
            }
        }
        pixman_image_t* src = pixman_image_create_solid_fill(&c);
        pixman_image_composite32(opOf(B.Blend), src, nullptr, frame_, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
        pixman_image_unref(src);
        return;
    }
    static const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
    solidTriangles(B.Blend, V[0].Color, V, tri, 2);
}

static pixman_fixed_t fx(float F) { return pixman_double_to_fixed(double(F)); }

void SoftwareBackend::solidTriangles(int Blend, uint32_t Color, const TCanvasVertex* V, const int (*Tri)[3],
                                     int Count) {
    pixman_triangle_t t[2];
    for (int i = 0; i < Count; ++i) {
        const TCanvasVertex &a = V[Tri[i][0]], &b = V[Tri[i][1]], &c = V[Tri[i][2]];
        t[i] = pixman_triangle_t{{fx(a.X), fx(a.Y)}, {fx(b.X), fx(b.Y)}, {fx(c.X), fx(c.Y)}};
    }
    pixman_color_t c = pixmanColor(Color, Blend == 0);
    pixman_image_t* src = pixman_image_create_solid_fill(&c);
    pixman_composite_triangles(opOf(Blend), src, frame_, PIXMAN_a1, 0, 0, 0, 0, Count, t);
    pixman_image_unref(src);
}

void SoftwareBackend::texturedQuad(const TDrawBatch& B, const TCanvasVertex* V, const pixman_box32_t& Box,
                                   pixman_region32_t& Clip) {
    TGfxTexture* tex = B.Texture;
    pixman_image_t* img = tex->Image();
    if (!img) return;
    const uint32_t col = V[0].Color;
    if (V[1].Color != col || V[2].Color != col || V[3].Color != col) {
        raster(B, V[0], V[1], V[2], Clip);
        raster(B, V[0], V[2], V[3], Clip);
        return;
    }
    const QuadTexels q = quadTexels(*tex, V);
    const double* sx = q.X;
    const double* sy = q.Y;
    // The pattern's texel rectangle: the source is cut to it, so that nothing
    // beside the pattern shows.
    const int vx0 = std::clamp(int(q.Left), 0, tex->Width());
    const int vx1 = std::clamp(int(q.Right), 0, tex->Width());
    const int vy0 = std::clamp(int(q.Top), 0, tex->Height());
    const int vy1 = std::clamp(int(q.Bottom), 0, tex->Height());
    if (vx0 >= vx1 || vy0 >= vy1) return;
    const int vw = vx1 - vx0, vh = vy1 - vy0;

    uint32_t r = col & 0xFF, g = (col >> 8) & 0xFF, b = (col >> 16) & 0xFF, a = col >> 24;
    const bool opaque = B.Blend == 0;
    if (opaque) a = 255;
    if (a == 0 && !opaque) return;
    const bool white = r == 255 && g == 255 && b == 255;

    // Dest to texel: an affine map through corners 0, 1 and 3.
    const double ax = V[1].X - V[0].X, ay = V[1].Y - V[0].Y, bx = V[3].X - V[0].X, by = V[3].Y - V[0].Y;
    const double det = ax * by - bx * ay;
    if (std::fabs(det) < 1e-9) return;
    const double ux = sx[1] - sx[0], uy = sy[1] - sy[0], wx = sx[3] - sx[0], wy = sy[3] - sy[0];
    // M = [u w] * inverse([a b])
    const double m00 = (ux * by - wx * ay) / det, m01 = (wx * ax - ux * bx) / det;
    const double m10 = (uy * by - wy * ay) / det, m11 = (wy * ax - uy * bx) / det;
    const double t0 = sx[0] - m00 * V[0].X - m01 * V[0].Y - vx0;
    const double t1 = sy[0] - m10 * V[0].X - m11 * V[0].Y - vy0;
    // pixman's transform is 16.16 fixed point: a quad too small for it is sampled here.
    const double fixedMax = 32767.0;
    if (std::fabs(m00) > fixedMax || std::fabs(m01) > fixedMax || std::fabs(m10) > fixedMax ||
        std::fabs(m11) > fixedMax || std::fabs(t0) > fixedMax || std::fabs(t1) > fixedMax) {
        raster(B, V[0], V[1], V[2], Clip);
        raster(B, V[0], V[2], V[3], Clip);
        return;
    }

    uint32_t* data = pixman_image_get_data(img);
    const int stride = pixman_image_get_stride(img);
    // Upright quads cover only the pixels whose centres they hold.
    pixman_box32_t area = Box;
    if (axisAligned(V)) {
        area = meet(Box, centreBox(V));
        if (area.x1 >= area.x2 || area.y1 >= area.y2) return;
    }
    const bool small = int64_t(area.x2 - area.x1) * (area.y2 - area.y1) <= 128 * 128 || !axisAligned(V);
    if (small && !(opaque && !tex->Opaque(vx0, vy0, vw, vh))) {
        // Small quads (particles, glyphs) are sampled here directly: pixman's set-up
        // per call costs more than their few pixels. So are slanted ones: this
        // sampler visits only the pixels each row of the pattern reaches, pixman all
        // of their bounds.
        auto mul = [](uint32_t x, uint32_t y) { return (x * y + 127) / 255; };
        Sprite sp{data, stride / 4, vx0, vy0, vx1, vy1, m00, m01, t0 + vx0, m10, m11, t1 + vy0,
                  {mul(r, a), mul(g, a), mul(b, a)}, a, B.Blend, B.Linear};
        sprite(sp, area.x1, area.y1, area.x2 - area.x1, area.y2 - area.y1, Clip);
        return;
    }
    uint32_t* origin = data + std::size_t(vy0) * std::size_t(stride / 4) + std::size_t(vx0);
    // An opaque copy, or a blended one of a pattern without a translucent texel, is a plain copy.
    const bool opaqueTexels = tex->Opaque(vx0, vy0, vw, vh);
    if (opaque && !opaqueTexels) {
        // An opaque copy shows the texels' own colours, translucent or not: the slow path.
        raster(B, V[0], V[1], V[2], Clip);
        raster(B, V[0], V[2], V[3], Clip);
        return;
    }
    const bool solidSource = opaque || (B.Blend == 1 && a == 255 && opaqueTexels);
    pixman_image_t* view =
        pixman_image_create_bits(solidSource ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, vw, vh, origin, stride);
    if (!view) return;

    // Unscaled and upright: a plain offset, drawn where the pixel centres fall.
    const bool translate = texelForPixel(V, q, vw, vh);
    const int dx = translate ? centreBox(V).x1 : 0, dy = translate ? centreBox(V).y1 : 0;
    int X = area.x1, Y = area.y1, W = area.x2 - area.x1, H = area.y2 - area.y1;
    if (translate) {
        X = std::max(X, dx);
        Y = std::max(Y, dy);
        W = std::min(area.x2, dx + vw) - X;
        H = std::min(area.y2, dy + vh) - Y;
        if (W <= 0 || H <= 0) {
            pixman_image_unref(view);
            return;
        }
    } else {
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = pixman_double_to_fixed(m00);
        t.matrix[0][1] = pixman_double_to_fixed(m01);
        t.matrix[0][2] = pixman_double_to_fixed(t0);
        t.matrix[1][0] = pixman_double_to_fixed(m10);
        t.matrix[1][1] = pixman_double_to_fixed(m11);
        t.matrix[1][2] = pixman_double_to_fixed(t1);
        pixman_image_set_transform(view, &t);
        pixman_image_set_filter(view, B.Linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    const int sxo = translate ? X - dx : X, syo = translate ? Y - dy : Y;
    auto composite = [&](pixman_op_t op, pixman_image_t* mask) {
        pixman_image_composite32(op, view, mask, frame_, sxo, syo, 0, 0, X, Y, W, H);
    };
    auto solid = [](uint32_t R, uint32_t G, uint32_t Bl, uint32_t A, bool Component) {
        pixman_color_t c{uint16_t(R * 0x101), uint16_t(G * 0x101), uint16_t(Bl * 0x101), uint16_t(A * 0x101)};
        pixman_image_t* m = pixman_image_create_solid_fill(&c);
        if (Component) pixman_image_set_component_alpha(m, 1);
        return m;
    };
    auto mul = [](uint32_t x, uint32_t y) { return (x * y + 127) / 255; };
    if (white) {
        pixman_image_t* m = a == 255 ? nullptr : solid(0, 0, 0, a, false);
        composite(B.Blend == 2 ? PIXMAN_OP_ADD : (solidSource && translate ? PIXMAN_OP_SRC : PIXMAN_OP_OVER), m);
        if (m) pixman_image_unref(m);
    } else {
        // Tinted: the covered part of the target is faded by the texel's alpha,
        // then the tinted texel is added.
        pixman_image_t* tint = solid(mul(r, a), mul(g, a), mul(b, a), a, true);
        if (B.Blend != 2) {
            pixman_image_t* m = a == 255 ? nullptr : solid(0, 0, 0, a, false);
            composite(PIXMAN_OP_OUT_REVERSE, m);
            if (m) pixman_image_unref(m);
        }
        composite(PIXMAN_OP_ADD, tint);
        pixman_image_unref(tint);
    }
    pixman_image_unref(view);
}

// llround without the library call: x minus its truncation is exact, so the
// halves round away from zero just the same.
static inline int64_t roundHalfAway(double X) {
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

static inline SpriteTexels spriteTexels(const uint32_t* T) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(T));
}

static inline SpriteTexels spriteTexels(uint32_t A, uint32_t B) {
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(A)), _mm_cvtsi32_si128(int(B)));
}

static inline bool spriteEmpty(SpriteTexels A, SpriteTexels B) { return _mm_cvtsi128_si64(_mm_or_si128(A, B)) == 0; }

// The bottom row's weight Wy (0..255) and the top row's, per channel.
static inline SpriteRowWeights spriteRowWeights(uint32_t Wy) { return _mm_set1_epi32(int(Wy << 16 | (256 - Wy))); }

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
static inline void spriteColumns(SpriteTexels Top, SpriteTexels Bottom, SpriteRowWeights Wy, SpriteColumn& Left,
                                 SpriteColumn& Right) {
    const __m128i z = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(Top, z), b = _mm_unpacklo_epi8(Bottom, z);
    Left = _mm_cvtepi32_ps(_mm_madd_epi16(_mm_unpacklo_epi16(t, b), Wy));
    Right = _mm_cvtepi32_ps(_mm_madd_epi16(_mm_unpackhi_epi16(t, b), Wy));
}

// The horizontal half: Wx (0..255) weighs the right column. (l (256 - wx) + r wx + 32768) / 65536
// has integers below 2^24 over a power of two throughout: single precision is exact.
static inline SpriteSample spriteFilter(SpriteColumn Left, SpriteColumn Right, uint32_t Wx) {
    const __m128 sum = _mm_add_ps(_mm_mul_ps(Left, _mm_load_ps(kSpriteWeights.Of[256 - Wx])),
                                  _mm_mul_ps(Right, _mm_load_ps(kSpriteWeights.Of[Wx])));
    return _mm_cvttps_epi32(_mm_add_ps(sum, _mm_set1_ps(0.5f)));
}

static inline bool spriteZero(__m128i Lanes) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(Lanes, _mm_setzero_si128())) == 0xFFFF;
}

static inline SpriteLanes spriteLanes(SpriteSample A, SpriteSample B) { return _mm_packs_epi32(A, B); }

static inline SpriteLanes spriteLanes(SpriteTexels T) { return _mm_unpacklo_epi8(T, _mm_setzero_si128()); }

struct SpriteTint {
    __m128i Lanes;
    explicit SpriteTint(const uint32_t (&T)[4]) {
        const short b = short(T[2]), g = short(T[1]), r = short(T[0]), a = short(T[3]);
        Lanes = _mm_setr_epi16(b, g, r, a, b, g, r, a);
    }
};

// The samples modulated by the tint and blended into N pixels: 0 opaque, 1 over, 2 add.
template <int Blend, int N>
static inline void spriteBlend(uint32_t* O, SpriteLanes P, const SpriteTint& T) {
    const __m128i z = _mm_setzero_si128();
    const __m128i d = N == 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(O)) : _mm_cvtsi32_si128(int(O[0]));
    const __m128i s = _mm_srli_epi16(_mm_mullo_epi16(P, T.Lanes), 8);
    __m128i r;
    if constexpr (Blend == 0) {
        r = _mm_packus_epi16(s, s);
    } else if constexpr (Blend == 2) {
        r = _mm_adds_epu8(d, _mm_packus_epi16(s, s));
    } else {
        const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        // (d * inv + 127) / 255, as (x + x / 256 + 1) / 256: the same below 65536.
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_sub_epi16(_mm_set1_epi16(255), sa)),
                                        _mm_set1_epi16(127));
        const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
        r = _mm_packus_epi16(_mm_add_epi16(s, q), z);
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
#else
struct SpriteTexels {
    uint32_t Q[2];
};
using SpriteRowWeights = uint32_t;
using SpriteSample = uint32_t;  // as a texel
struct SpriteLanes {
    uint32_t P[2];
};

static inline SpriteTexels spriteTexels(const uint32_t* T) { return SpriteTexels{{T[0], T[1]}}; }

static inline SpriteTexels spriteTexels(uint32_t A, uint32_t B) { return SpriteTexels{{A, B}}; }

static inline bool spriteEmpty(SpriteTexels A, SpriteTexels B) { return (A.Q[0] | A.Q[1] | B.Q[0] | B.Q[1]) == 0; }

static inline SpriteRowWeights spriteRowWeights(uint32_t Wy) { return Wy; }

struct SpriteColumn {
    uint32_t C[4];  // b, g, r, a
};

static inline void spriteColumns(SpriteTexels Top, SpriteTexels Bottom, SpriteRowWeights Wy, SpriteColumn& Left,
                                 SpriteColumn& Right) {
    for (int c = 0; c < 4; ++c) {
        Left.C[c] = (Top.Q[0] >> (8 * c) & 0xFF) * (256 - Wy) + (Bottom.Q[0] >> (8 * c) & 0xFF) * Wy;
        Right.C[c] = (Top.Q[1] >> (8 * c) & 0xFF) * (256 - Wy) + (Bottom.Q[1] >> (8 * c) & 0xFF) * Wy;
    }
}

static inline SpriteSample spriteFilter(const SpriteColumn& Left, const SpriteColumn& Right, uint32_t Wx) {
    uint32_t p = 0;
    for (int c = 0; c < 4; ++c) p |= ((Left.C[c] * (256 - Wx) + Right.C[c] * Wx + 32768) >> 16) << (8 * c);
    return p;
}

static inline bool spriteZero(const SpriteLanes& L) { return (L.P[0] | L.P[1]) == 0; }

static inline SpriteLanes spriteLanes(SpriteSample A, SpriteSample B) { return SpriteLanes{{A, B}}; }

static inline SpriteLanes spriteLanes(SpriteTexels T) { return SpriteLanes{{T.Q[0], T.Q[1]}}; }

struct SpriteTint {
    uint32_t R, G, B, A;
    explicit SpriteTint(const uint32_t (&T)[4]) : R(T[0]), G(T[1]), B(T[2]), A(T[3]) {}
};

template <int Blend, int N>
static inline void spriteBlend(uint32_t* O, SpriteLanes L, const SpriteTint& T) {
    for (int i = 0; i < N; ++i) {
        const uint32_t p = L.P[i];
        if (p == 0) continue;
        const uint32_t sr = ((p >> 16 & 0xFF) * T.R) >> 8, sg = ((p >> 8 & 0xFF) * T.G) >> 8, sb = ((p & 0xFF) * T.B) >> 8;
        uint32_t dr = O[i] >> 16 & 0xFF, dg = O[i] >> 8 & 0xFF, db = O[i] & 0xFF;
        if constexpr (Blend == 0) {
            dr = sr, dg = sg, db = sb;
        } else if constexpr (Blend == 2) {
            dr = std::min(255u, dr + sr);
            dg = std::min(255u, dg + sg);
            db = std::min(255u, db + sb);
        } else {
            const uint32_t sa = ((p >> 24) * T.A) >> 8, inv = 255 - sa;
            dr = std::min(255u, sr + (dr * inv + 127) / 255);
            dg = std::min(255u, sg + (dg * inv + 127) / 255);
            db = std::min(255u, sb + (db * inv + 127) / 255);
        }
        O[i] = 0xFF000000u | dr << 16 | dg << 8 | db;
    }
}
#endif

static inline SpriteSample spriteFilter(SpriteTexels Top, SpriteTexels Bottom, uint32_t Wx, SpriteRowWeights Wy) {
    SpriteColumn left, right;
    spriteColumns(Top, Bottom, Wy, left, right);
    return spriteFilter(left, right, Wx);
}

// Affine sampling of one small quad with a uniform colour: nearest texel, or
// the four around the sample point with Linear (texels outside the pattern
// count as transparent), modulated and blended into the frame.
void SoftwareBackend::sprite(const Sprite& S, int X, int Y, int W, int H, pixman_region32_t& Clip) {
    switch (S.Blend) {
        case 0: return spriteRows<0>(S, X, Y, W, H, Clip);
        case 2: return spriteRows<2>(S, X, Y, W, H, Clip);
        default: return spriteRows<1>(S, X, Y, W, H, Clip);
    }
}

template <int Blend>
void SoftwareBackend::spriteRows(const Sprite& S, int X, int Y, int W, int H, pixman_region32_t& Clip) {
    const auto [rectsFrom, rectsTo] = rowsOf(Clip, Y, Y + H);
    auto texel = [&S](int x, int y) -> uint32_t {
        if (x < S.X0 || y < S.Y0 || x >= S.X1 || y >= S.Y1) return 0;
        return S.Texels[std::size_t(y) * std::size_t(S.Stride) + std::size_t(x)];
    };
    const uint32_t tints[4] = {S.Tint[0] + (S.Tint[0] >> 7), S.Tint[1] + (S.Tint[1] >> 7),
                               S.Tint[2] + (S.Tint[2] >> 7), S.Alpha + (S.Alpha >> 7)};
    const SpriteTint tint(tints);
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
            constexpr int kColumns = 512;
            const int64_t g0 = fu - 32768 - kBias, g1 = g0 + du * (to - 1 - from);
            const int c0 = int(std::min(g0, g1) >> 16), c1 = int(std::max(g0, g1) >> 16) + 2;
            if (c1 - c0 <= kColumns && c1 - c0 <= 2 * (to - from) + 2) {
                SpriteColumn cols[kColumns];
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
            uint32_t* d = bits_.data() + std::size_t(y) * std::size_t(w_);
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
                int x = a;
                for (; x + 1 < b; x += 2, t += 2) spriteBlend<Blend, 2>(d + x, spriteLanes(spriteTexels(t)), tint);
                if (x < b) spriteBlend<Blend, 1>(d + x, spriteLanes(spriteTexels(t[0], 0)), tint);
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

// One triangle with interpolated colours (and texture coordinates), sampled
// at pixel centres; the slow path for gradients.
void SoftwareBackend::raster(const TDrawBatch& B, const TCanvasVertex& P0, const TCanvasVertex& P1,
                             const TCanvasVertex& P2, pixman_region32_t& Clip) {
    const uint32_t* texels = nullptr;
    int tw = 0, th = 0, tstride = 0;
    if (B.Texture) {
        pixman_image_t* img = B.Texture->Image();
        if (!img) return;
        texels = pixman_image_get_data(img);
        tw = B.Texture->Width();
        th = B.Texture->Height();
        tstride = pixman_image_get_stride(img) / 4;
    }
    const double area = double(P1.X - P0.X) * (P2.Y - P0.Y) - double(P2.X - P0.X) * (P1.Y - P0.Y);
    if (std::fabs(area) < 1e-12) return;
    const float minx = std::min({P0.X, P1.X, P2.X}), maxx = std::max({P0.X, P1.X, P2.X});
    const float miny = std::min({P0.Y, P1.Y, P2.Y}), maxy = std::max({P0.Y, P1.Y, P2.Y});
    int x0, x1, y0, y1;
    centreSpan(minx, maxx + 1e-3f, x0, x1);
    centreSpan(miny, maxy + 1e-3f, y0, y1);
    auto chan = [](uint32_t c, int s) { return double((c >> s) & 0xFF); };
    const auto [rectsFrom, rectsTo] = rowsOf(Clip, y0, y1);
    for (const pixman_box32_t* r = rectsFrom; r != rectsTo; ++r) {
        const pixman_box32_t& rc = *r;
        const int ya = std::max(y0, rc.y1), yb = std::min(y1, rc.y2);
        const int xa = std::max(x0, rc.x1), xb = std::min(x1, rc.x2);
        for (int y = ya; y < yb; ++y) {
            for (int x = xa; x < xb; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                double w0 = (double(P1.X - px) * (P2.Y - py) - double(P2.X - px) * (P1.Y - py)) / area;
                double w1 = (double(P2.X - px) * (P0.Y - py) - double(P0.X - px) * (P2.Y - py)) / area;
                double w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                double c[4];
                for (int i = 0; i < 4; ++i)
                    c[i] = (w0 * chan(P0.Color, i * 8) + w1 * chan(P1.Color, i * 8) + w2 * chan(P2.Color, i * 8)) / 255.0;
                // c: r, g, b, a in 0..1; s: premultiplied source.
                double s[4];
                if (texels) {
                    double u = w0 * P0.U + w1 * P1.U + w2 * P2.U, v = w0 * P0.V + w1 * P1.V + w2 * P2.V;
                    int tx = std::clamp(int(std::floor(u * tw)), 0, tw - 1), ty = std::clamp(int(std::floor(v * th)), 0, th - 1);
                    uint32_t t = texels[std::size_t(ty) * std::size_t(tstride) + std::size_t(tx)];
                    double ta = (t >> 24) / 255.0;
                    const double ca = B.Blend == 0 ? 1 : c[3];
                    // An opaque copy takes the straight colour.
                    const double k = B.Blend == 0 ? (ta > 0 ? 1 / ta : 0) : 1;
                    s[0] = std::min(1.0, ((t >> 16) & 0xFF) / 255.0 * k) * c[0] * ca;
                    s[1] = std::min(1.0, ((t >> 8) & 0xFF) / 255.0 * k) * c[1] * ca;
                    s[2] = std::min(1.0, (t & 0xFF) / 255.0 * k) * c[2] * ca;
                    s[3] = B.Blend == 0 ? 1 : ta * ca;
                } else {
                    const double ca = B.Blend == 0 ? 1 : c[3];
                    s[0] = c[0] * ca;
                    s[1] = c[1] * ca;
                    s[2] = c[2] * ca;
                    s[3] = ca;
                }
                uint32_t& d = bits_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
                const double dc[3] = {((d >> 16) & 0xFF) / 255.0, ((d >> 8) & 0xFF) / 255.0, (d & 0xFF) / 255.0};
                double o[3];
                for (int i = 0; i < 3; ++i) {
                    o[i] = B.Blend == 0 ? s[i] : B.Blend == 2 ? dc[i] + s[i] : s[i] + dc[i] * (1 - s[3]);
                    o[i] = std::clamp(o[i], 0.0, 1.0);
                }
                d = 0xFF000000u | uint32_t(std::lround(o[0] * 255)) << 16 | uint32_t(std::lround(o[1] * 255)) << 8 |
                    uint32_t(std::lround(o[2] * 255));
            }
        }
    }
}

int SoftwareBackend::mapMouse(void* Self, SDL_Event* E) {
    auto* b = static_cast<SoftwareBackend*>(Self);
    if (b->scale_ == 1 && b->offX_ == 0 && b->offY_ == 0) return 0;
    auto map = [b](int& X, int& Y) {
        X = std::clamp(int(std::floor((X - b->offX_) / b->scale_)), 0, b->w_ - 1);
        Y = std::clamp(int(std::floor((Y - b->offY_) / b->scale_)), 0, b->h_ - 1);
    };
    if (E->type == SDL_MOUSEMOTION) {
        map(E->motion.x, E->motion.y);
        E->motion.xrel = int(E->motion.xrel / b->scale_);
        E->motion.yrel = int(E->motion.yrel / b->scale_);
    } else if (E->type == SDL_MOUSEBUTTONDOWN || E->type == SDL_MOUSEBUTTONUP) {
        map(E->button.x, E->button.y);
    }
    return 0;
}

void SoftwareBackend::present() {
    if (!window_) return;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || !s->pixels) return;
    SurfaceKey key{s, s->pixels, s->w, s->h};
    const bool xrgb = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 && s->format->Gmask == 0xFF00 &&
                      s->format->Bmask == 0xFF;
    const bool fresh = !(key == surfaceKey_);
    if (fresh) {
        surfaceKey_ = key;
        findPeriod();
        scale_ = std::min(float(s->w) / float(w_), float(s->h) / float(h_));
        if (s->w == w_ && s->h == h_) scale_ = 1;
        offX_ = int((s->w - w_ * scale_) / 2);
        offY_ = int((s->h - h_ * scale_) / 2);
    }
    if (!xrgb) {
        // An unusual window format: SDL converts the whole frame.
        SDL_Surface* f = SDL_CreateRGBSurfaceWithFormatFrom(bits_.data(), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_RGB888);
        if (!f) return;
        SDL_Rect dst{offX_, offY_, int(w_ * scale_), int(h_ * scale_)};
        if (fresh) SDL_FillRect(s, nullptr, 0);
        SDL_BlitScaled(f, nullptr, s, &dst);
        SDL_FreeSurface(f);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&damage_, &n);
    pixman_box32_t all{0, 0, w_, h_};
    if (fresh) {
        boxes = &all;
        n = 1;
    }
    if (n == 0) return;  // nothing changed: nothing new to show
    std::vector<SDL_Rect> rects;
    if (scale_ == 1) {
        for (int i = 0; i < n; ++i) {
            const pixman_box32_t& b = boxes[i];
            for (int y = b.y1; y < b.y2; ++y)
                std::memcpy(static_cast<uint8_t*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch) + std::size_t(b.x1) * 4,
                            bits_.data() + std::size_t(y) * std::size_t(w_) + std::size_t(b.x1), std::size_t(b.x2 - b.x1) * 4);
            rects.push_back(SDL_Rect{b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1});
        }
    } else {
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, s->w, s->h, static_cast<uint32_t*>(s->pixels), s->pitch);
        if (!dst) return;
        if (fresh) {
            pixman_color_t black{0, 0, 0, 0xFFFF};
            pixman_box32_t whole{0, 0, s->w, s->h};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &black, 1, &whole);
        }
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1.0 / scale_), pixman_double_to_fixed(1.0 / scale_));
        pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(-offX_ / scale_), pixman_double_to_fixed(-offY_ / scale_));
        pixman_image_set_transform(frame_, &t);
        pixman_image_set_filter(frame_, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        for (int i = 0; i < n; ++i) {
            const pixman_box32_t& b = boxes[i];
            int x0 = std::max(offX_, offX_ + int(std::floor((b.x1 - 1) * scale_)));
            int y0 = std::max(offY_, offY_ + int(std::floor((b.y1 - 1) * scale_)));
            int x1 = std::min(offX_ + int(w_ * scale_), offX_ + int(std::ceil((b.x2 + 1) * scale_)));
            int y1 = std::min(offY_ + int(h_ * scale_), offY_ + int(std::ceil((b.y2 + 1) * scale_)));
            if (x0 >= x1 || y0 >= y1) continue;
            pixman_image_composite32(PIXMAN_OP_SRC, frame_, nullptr, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
            rects.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        }
        pixman_image_set_transform(frame_, nullptr);
        pixman_image_set_filter(frame_, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_unref(dst);
        if (fresh) rects.assign(1, SDL_Rect{0, 0, s->w, s->h});
    }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

}  // namespace

std::unique_ptr<TDrawBackend> CreateSoftwareBackend(SDL_Window* Window, int Width, int Height, bool Damage) {
    if (Width <= 0 || Height <= 0) return nullptr;
    return std::make_unique<SoftwareBackend>(Window, Width, Height, Damage);
}
