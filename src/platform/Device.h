// The rendering device: the drawing back end of the form's window, the
// render and present calls, the windowed switch and the notices to its
// subscribers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Backend.h"

struct SDL_Renderer;
class TFormBase;
class TGfxDevice;

// Notices sent to subscribers.
constexpr int msgDeviceFinalize = 257;  // the device is being released
constexpr int msgDeviceLost = 258;
constexpr int msgDeviceReset = 259;

class TGfxDeviceSubscriber {
public:
    virtual ~TGfxDeviceSubscriber() = default;
    virtual bool HandleNotice(int Notice) = 0;
};

// What the device asks of a canvas attached to it (the canvas, TGfxCanvas,
// is built on the device and not the other way round).
class TGfxDeviceCanvas {
public:
    virtual ~TGfxDeviceCanvas() = default;
    // Replays the buffered commands to the device's back end.
    virtual void Flush() = 0;
    // Forgets the buffered commands.
    virtual void Discard() = 0;
    // The device goes away: the canvas is left without one.
    virtual void SetDevice(TGfxDevice* D) = 0;
};

// Which back end draws. A renderer forced through SDL_RENDER_DRIVER wins
// ("software" means the software back end); without one, a real GPU gets the
// hardware renderer and a machine whose only OpenGL is a software rasteriser
// (or that has none) the software back end.
struct TDrawingChoice {
    bool Software = true;
    std::string Driver;  // the forced SDL render driver, if any
    std::string Reason;
};
// GlRenderer: the OpenGL renderer string a probe found ("" when none);
// Forced: SDL_RENDER_DRIVER; VideoDriver: SDL's video driver.
TDrawingChoice ChooseDrawing(const std::string& Forced, const std::string& VideoDriver,
                             const std::string& GlRenderer);
// True for the renderer strings of Mesa's software rasterisers.
bool IsSoftwareRasteriser(const std::string& GlRenderer);
// The OpenGL renderer string, read in a child process so that no GL driver is
// ever loaded here; "" when there is no usable OpenGL.
std::string ProbeGlRenderer();

class TGfxDevice {
public:
    explicit TGfxDevice(TFormBase* Owner);
    ~TGfxDevice();

    int Width = 800;
    int Height = 600;
    bool VSync = true;

    std::function<void(TGfxDevice* Sender, bool& Success)> OnInitialize;
    std::function<void(TGfxDevice* Sender)> OnRender;

    // Creates the back end, then runs OnInitialize; false when either fails
    // (the back end is released again then).
    bool Initialize();
    // Releases the back end after notice 257 to the subscribers.
    void Finalize();
    bool Initialized() const { return backend_ != nullptr; }

    // Clears the frame (when Clear) to Color (0xAABBGGRR), runs OnRender and
    // replays the canvases' commands.
    bool Render(uint32_t Color, bool Clear);
    // Presents the frame.
    bool Flip();

    bool Windowed() const { return windowed_; }
    void SetWindowed(bool Value);

    void Subscribe(TGfxDeviceSubscriber* S);
    void Unsubscribe(TGfxDeviceSubscriber* S);
    void Notify(int Notice);

    void AttachCanvas(TGfxDeviceCanvas* C);
    void DetachCanvas(TGfxDeviceCanvas* C);

    // Renderer events (target or device reset): lose and restore the textures.
    void HandleRenderReset();

    // The SDL renderer when the renderer back end draws, else null.
    SDL_Renderer* Renderer() const { return backend_ ? backend_->Renderer() : nullptr; }
    TDrawBackend* Backend() const { return backend_.get(); }
    bool SoftwareDrawing() const { return backend_ && !backend_->Renderer(); }
    // Puts another back end in place and hands back the one that drew (for tests and tools).
    std::unique_ptr<TDrawBackend> SwapBackend(std::unique_ptr<TDrawBackend> Backend) {
        std::swap(backend_, Backend);
        return Backend;
    }

    // When set, every Flip keeps a copy of the presented frame (0xAARRGGBB).
    bool KeepFrames = false;
    const std::vector<uint32_t>& LastFrame() const { return lastFrame_; }
    int FramesPresented() const { return framesPresented_; }

private:
    void flushCanvases();

    TFormBase* owner_;
    std::unique_ptr<TDrawBackend> backend_;
    bool windowed_ = true;
    bool inRender_ = false;
    std::vector<TGfxDeviceSubscriber*> subscribers_;
    std::vector<TGfxDeviceCanvas*> canvases_;
    std::vector<uint32_t> lastFrame_;
    int framesPresented_ = 0;
};
