#include "DeferredDrawing.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "Backend.h"
#include "Device.h"

namespace {

bool g_deferred = false;

// Keeps the calls since the last frame the back end composed and replays them
// in order when a frame is read. A frame begun on a clear needs nothing before
// it: the back end composes it against the last frame it composed itself.
// Batches keep their texture pointers until then, so a frame must be read
// before the textures it drew go.
class DeferredBackend : public TDrawBackend {
public:
    explicit DeferredBackend(std::unique_ptr<TDrawBackend> Real) : real_(std::move(Real)) {}

    std::string Name() const override { return real_->Name(); }
    TDrawKind Kind() const override { return real_->Kind(); }

    void Begin(uint32_t Color, bool Clear) override {
        if (Clear && !open_) {
            // The frames recorded so far are never seen; the back end only needs its own open frame closed.
            ops_.clear();
            presents_ = 0;
            if (realOpen_) ops_.push_back(Op{Op::Present, 0, false, {}});
        }
        open_ = true;
        ops_.push_back(Op{Op::Begin, Color, Clear, {}});
    }

    void Submit(std::vector<TDrawBatch>& Batches) override {
        open_ = true;
        ops_.push_back(Op{Op::Submit, 0, false, std::move(Batches)});
        Batches.clear();
    }

    void Present() override {
        open_ = false;
        ops_.push_back(Op{Op::Present, 0, false, {}});
        // Frames drawn on top of the last one chain up; a long chain is composed.
        if (++presents_ >= 64) replay();
    }

    // Inside a frame (before its present, as a device keeping its frames reads)
    // the frame so far; between frames the last presented one.
    void ReadFrame(std::vector<uint32_t>& Pixels) override {
        replay();
        if (realOpen_)
            real_->ReadFrame(Pixels);
        else
            Pixels = presented_;
    }

    void SetWindowed(bool Windowed) override { real_->SetWindowed(Windowed); }

    // The last presented frame.
    void ReadPresented(std::vector<uint32_t>& Pixels) {
        replay();
        Pixels = presented_;
    }

private:
    struct Op {
        enum Kind { Begin, Submit, Present } What;
        uint32_t Color;
        bool Clear;
        std::vector<TDrawBatch> Batches;
    };

    void replay() {
        std::vector<Op> ops;
        ops.swap(ops_);
        presents_ = 0;
        std::size_t lastPresent = ops.size();
        for (std::size_t i = 0; i < ops.size(); ++i)
            if (ops[i].What == Op::Present) lastPresent = i;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            Op& op = ops[i];
            switch (op.What) {
                case Op::Begin: real_->Begin(op.Color, op.Clear); break;
                case Op::Submit: real_->Submit(op.Batches); break;
                case Op::Present:
                    if (i == lastPresent) real_->ReadFrame(presented_);
                    real_->Present();
                    break;
            }
            realOpen_ = op.What != Op::Present;
        }
    }

    std::unique_ptr<TDrawBackend> real_;
    std::vector<Op> ops_;
    std::vector<uint32_t> presented_;
    bool open_ = false, realOpen_ = false;
    int presents_ = 0;
};

}  // namespace

std::unique_ptr<TDrawBackend> MakeSoftwareBackend(SDL_Window* Window, int Width, int Height, bool Damage) {
    std::unique_ptr<TDrawBackend> real = CreateSoftwareBackend(Window, Width, Height, Damage, false);
    if (!real || !g_deferred) return real;
    return std::make_unique<DeferredBackend>(std::move(real));
}

void MakeSoftwareBackendsThroughDeferral(TGfxDevice& Device) {
    Device.SoftwareBackend = [](SDL_Window* Window, int Width, int Height) {
        return MakeSoftwareBackend(Window, Width, Height, true);
    };
}

void SetDrawingDeferred(bool On) { g_deferred = On; }
bool DrawingDeferred() { return g_deferred; }

bool IsDeferring(const TDrawBackend* Backend) { return dynamic_cast<const DeferredBackend*>(Backend) != nullptr; }

bool ReadPresentedFrame(TDrawBackend* Backend, std::vector<uint32_t>& Pixels) {
    auto* d = dynamic_cast<DeferredBackend*>(Backend);
    if (!d) return false;
    d->ReadPresented(Pixels);
    return true;
}
