// The rendering device: the renderer of the form's window, the render and
// present calls, the windowed switch and the notices to its subscribers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Renderer;
class TFormBase;
class TGfxCanvas;

// Notices sent to subscribers.
constexpr int msgDeviceFinalize = 257;  // the device is being released
constexpr int msgDeviceLost = 258;
constexpr int msgDeviceReset = 259;

class TGfxDeviceSubscriber {
public:
    virtual ~TGfxDeviceSubscriber() = default;
    virtual bool HandleNotice(int Notice) = 0;
};

class TGfxDevice {
public:
    explicit TGfxDevice(TFormBase* Owner);
    ~TGfxDevice();

    int Width = 800;
    int Height = 600;
    bool VSync = true;

    std::function<void(TGfxDevice* Sender, bool& Success)> OnInitialize;
    std::function<void(TGfxDevice* Sender)> OnRender;

    // Creates the renderer, then runs OnInitialize; false when either fails
    // (the renderer is released again then).
    bool Initialize();
    // Releases the renderer after notice 257 to the subscribers.
    void Finalize();
    bool Initialized() const { return renderer_ != nullptr; }

    // Clears the back buffer (when Clear) to Color (0xAABBGGRR), runs
    // OnRender and replays the canvases' commands.
    bool Render(uint32_t Color, bool Clear);
    // Presents the back buffer.
    bool Flip();

    bool Windowed() const { return windowed_; }
    void SetWindowed(bool Value);

    void Subscribe(TGfxDeviceSubscriber* S);
    void Unsubscribe(TGfxDeviceSubscriber* S);
    void Notify(int Notice);

    void AttachCanvas(TGfxCanvas* C);
    void DetachCanvas(TGfxCanvas* C);

    // Renderer events (target or device reset): lose and restore the textures.
    void HandleRenderReset();

    SDL_Renderer* Renderer() const { return renderer_; }

    // When set, every Flip keeps a copy of the presented frame (0xAARRGGBB).
    bool KeepFrames = false;
    const std::vector<uint32_t>& LastFrame() const { return lastFrame_; }
    int FramesPresented() const { return framesPresented_; }

private:
    void flushCanvases();

    TFormBase* owner_;
    SDL_Renderer* renderer_ = nullptr;
    bool windowed_ = true;
    bool inRender_ = false;
    std::vector<TGfxDeviceSubscriber*> subscribers_;
    std::vector<TGfxCanvas*> canvases_;
    std::vector<uint32_t> lastFrame_;
    int framesPresented_ = 0;
};
