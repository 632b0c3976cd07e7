// The software back end: the frame's batches are composited with pixman into
// one frame surface. The damage tracker finds the tiles that changed since the
// last frame; only those are redrawn (every shape that touches them, clipped to
// them) and presented.
#include <pixman.h>

#include <algorithm>
#include <cstdint>

#include "Backend.h"
#include "Compositor.h"
#include "FrameSurface.h"
#include "QuadGeometry.h"
#include "SoftwareDamage.h"
#include "SoftwareShared.h"
#include "SoftwareTexture.h"
#include "WindowPresenter.h"

namespace {

class SoftwareBackend : public TDrawBackend {
public:
    SoftwareBackend(SDL_Window* W, int Width, int Height, bool Damage, bool KeepPixels)
        : frame_(Width, Height), damage_(Width, Height, Damage), presenter_(W, Width, Height), keepPixels_(KeepPixels) {}

    std::string Name() const override { return "pixman software compositing"; }
    TDrawKind Kind() const override { return TDrawKind::Software; }

    void Begin(uint32_t Color, bool Clear) override {
        startFrame();
        if (Clear) {
            damage_.AddClear(Color);
            clearColor_ = Color;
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
            if (x.Texture) {
                if (!keepPixels_) MoveIntoSoftCopy(*x.Texture);  // its pixels become the copy drawn from
                snap(x);
            }
            damage_.Add(index, x);
        }
        Batches.clear();
    }

    void ReadFrame(std::vector<uint32_t>& Pixels) override {
        compose();
        Pixels = frame_.Bits;
        for (uint32_t& p : Pixels) p |= 0xFF000000u;
    }

    void Present() override {
        // Frames drawn over the last one, or already composed, are always shown.
        if (presenter_.Drop(onTop_ || composed_)) {
            presented_ = 0;
            open_ = false;
            dropped_ = true;
            return;
        }
        compose();
        presented_ = 0;
        int n = 0;
        const pixman_box32_t* b = pixman_region32_rectangles(&damage_.Region(), &n);
        for (int i = 0; i < n; ++i) presented_ += int64_t(b[i].x2 - b[i].x1) * (b[i].y2 - b[i].y1);
        if (presenter_.Show(frame_, damage_.Region())) presented_ = int64_t(frame_.W) * frame_.H;
        open_ = false;  // the frame stays composed until the next one starts
    }

    void SetWindowed(bool Windowed) override { presenter_.SetWindowed(Windowed); }

    int64_t PresentedPixels() const override { return presented_; }

private:
    // Textured quads are moved to where they are drawn (SnapTurn, SnapCopy), so that one
    // whose pixels stay is not found changed.
    void snap(TDrawBatch& B) {
        const pixman_box32_t clip{std::max(0, B.Clip.Left), std::max(0, B.Clip.Top), std::min(frame_.W, B.Clip.Right),
                                  std::min(frame_.H, B.Clip.Bottom)};
        uint32_t first = 0;
        for (uint8_t n : B.Shapes) {
            if (first + n > B.Vertices.size()) break;
            TCanvasVertex* v = B.Vertices.data() + first;
            if (n == 4 && !(B.Linear && SnapTurn(v))) SnapCopy(v, *B.Texture, B.Blend, clip);
            first += n;
        }
    }

    void startFrame() {
        if (open_) return;
        if (composed_) {
            damage_.Retire();
        } else if (!dropped_) {
            damage_.Forget();  // a frame left undrawn leaves the surface behind its shapes: the next is drawn whole
        }
        // After a dropped frame the next is compared with the last one drawn.
        open_ = true;
        composed_ = false;
        dropped_ = false;
        onTop_ = false;
        damage_.Begin();
        batches_.clear();
    }

    void compose() {
        if (composed_) return;
        composed_ = true;
        damage_.Find(onTop_);
        stamps_.NextFrame();
        pixman_region32_t& damage = damage_.Region();
        if (!pixman_region32_not_empty(&damage)) return;
        pixman_region32_t clip;
        pixman_region32_init(&clip);
        uint32_t clipBatch = UINT32_MAX;
        const std::vector<TFrameShape>& shapes = damage_.Shapes();
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            const TFrameShape& s = shapes[k];
            pixman_box32_t b = s.Bounds;
            if (pixman_region32_contains_rectangle(&damage, &b) == PIXMAN_REGION_OUT) continue;
            const TDrawBatch* batch = s.Count ? &batches_[s.Batch] : nullptr;
            // The batch's clip cut to the frame.
            const TRect cut = batch ? TRect{std::max(0, batch->Clip.Left), std::max(0, batch->Clip.Top),
                                            std::min(frame_.W, batch->Clip.Right), std::min(frame_.H, batch->Clip.Bottom)}
                                    : TRect{0, 0, frame_.W, frame_.H};
            const int c0 = b.x1 / kSoftTile, c1 = (b.x2 - 1) / kSoftTile, r0 = b.y1 / kSoftTile,
                      r1 = (b.y2 - 1) / kSoftTile;
            if (!batch || (c1 - c0 + 1) * (r1 - r0 + 1) > kSoftLargeShapeTiles) {
                // A large shape is drawn only on the changed tiles where no later opaque shape hides it.
                const std::vector<pixman_box32_t>& runs = damage_.VisibleRuns(b, cut, int32_t(k));
                if (runs.empty()) continue;
                pixman_region32_fini(&clip);
                pixman_region32_init_rects(&clip, runs.data(), int(runs.size()));
                pixman_image_set_clip_region32(frame_.Image, &clip);
                clipBatch = UINT32_MAX;
            } else if (clipBatch != s.Batch) {
                pixman_region32_fini(&clip);
                pixman_region32_init_rect(&clip, cut.Left, cut.Top, unsigned(std::max(0, cut.Width())),
                                          unsigned(std::max(0, cut.Height())));
                pixman_region32_intersect(&clip, &clip, &damage);
                pixman_image_set_clip_region32(frame_.Image, &clip);
                clipBatch = s.Batch;
            }
            if (!batch) {
                FillFrame(frame_, clearColor_);
                continue;
            }
            DrawShape(frame_, *batch, batch->Vertices.data() + s.First, s.Count, s.Bounds, clip, &stamps_);
        }
        pixman_image_set_clip_region32(frame_.Image, nullptr);
        pixman_region32_fini(&clip);
    }

    TFrameSurface frame_;
    TDamageTracker damage_;
    TWindowPresenter presenter_;
    TSpriteStamps stamps_;
    std::vector<TDrawBatch> batches_;
    uint32_t clearColor_ = 0;
    bool keepPixels_;
    bool open_ = false, composed_ = false, onTop_ = false, dropped_ = false;
    int64_t presented_ = 0;
};

}  // namespace

std::unique_ptr<TDrawBackend> CreateSoftwareBackend(SDL_Window* Window, int Width, int Height, bool Damage,
                                                    bool KeepPixels) {
    if (Width <= 0 || Height <= 0) return nullptr;
    return std::make_unique<SoftwareBackend>(Window, Width, Height, Damage, KeepPixels);
}
