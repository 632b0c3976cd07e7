#include "Device.h"

#include <SDL.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "Application.h"

bool IsSoftwareRasteriser(const std::string& GlRenderer) {
    const std::string r = LowerCaseAscii(GlRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

TDrawingChoice ChooseDrawing(const std::string& Forced, const std::string& VideoDriver,
                             const std::string& GlRenderer) {
    TDrawingChoice c;
    if (!Forced.empty()) {
        c.Software = SameText(Forced, "software");
        if (!c.Software) c.Driver = Forced;
        c.Reason = "SDL_RENDER_DRIVER=" + Forced;
    } else if (SameText(VideoDriver, "offscreen") || SameText(VideoDriver, "dummy")) {
        c.Reason = "no GPU behind the " + VideoDriver + " video driver";
    } else if (GlRenderer.empty()) {
        c.Reason = "no usable OpenGL";
    } else if (IsSoftwareRasteriser(GlRenderer)) {
        c.Reason = "OpenGL is a software rasteriser: " + GlRenderer;
    } else {
        c.Software = false;
        c.Reason = "GPU: " + GlRenderer;
    }
    return c;
}

namespace {

// EGL's few names, so that no EGL header is needed to build.
using EGLDisplay = void*;
using EGLConfig = void*;
using EGLContext = void*;
using EGLSurface = void*;
using EGLint = int32_t;
constexpr EGLint kEglSurfaceType = 0x3033, kEglPbufferBit = 0x0001, kEglRenderableType = 0x3040,
                 kEglOpenGlBit = 0x0008, kEglNone = 0x3038, kEglWidth = 0x3057, kEglHeight = 0x3056;
constexpr unsigned kEglOpenGlApi = 0x30A2;
constexpr unsigned kGlRenderer = 0x1F01;

// Runs in the child: creates a tiny GL context and reads its renderer string.
std::string readGlRenderer() {
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!egl) return "";
    auto sym = [&](const char* n) { return dlsym(egl, n); };
    auto getDisplay = reinterpret_cast<EGLDisplay (*)(void*)>(sym("eglGetDisplay"));
    auto initialize = reinterpret_cast<unsigned (*)(EGLDisplay, EGLint*, EGLint*)>(sym("eglInitialize"));
    auto bindApi = reinterpret_cast<unsigned (*)(unsigned)>(sym("eglBindAPI"));
    auto chooseConfig =
        reinterpret_cast<unsigned (*)(EGLDisplay, const EGLint*, EGLConfig*, EGLint, EGLint*)>(sym("eglChooseConfig"));
    auto createContext =
        reinterpret_cast<EGLContext (*)(EGLDisplay, EGLConfig, EGLContext, const EGLint*)>(sym("eglCreateContext"));
    auto createPbuffer =
        reinterpret_cast<EGLSurface (*)(EGLDisplay, EGLConfig, const EGLint*)>(sym("eglCreatePbufferSurface"));
    auto makeCurrent =
        reinterpret_cast<unsigned (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext)>(sym("eglMakeCurrent"));
    auto getProc = reinterpret_cast<void* (*)(const char*)>(sym("eglGetProcAddress"));
    if (!getDisplay || !initialize || !bindApi || !chooseConfig || !createContext || !createPbuffer || !makeCurrent ||
        !getProc)
        return "";
    EGLDisplay d = getDisplay(nullptr);
    if (!d || !initialize(d, nullptr, nullptr) || !bindApi(kEglOpenGlApi)) return "";
    const EGLint attrs[] = {kEglSurfaceType, kEglPbufferBit, kEglRenderableType, kEglOpenGlBit, kEglNone};
    EGLConfig cfg = nullptr;
    EGLint n = 0;
    if (!chooseConfig(d, attrs, &cfg, 1, &n) || n < 1) return "";
    EGLContext ctx = createContext(d, cfg, nullptr, nullptr);
    const EGLint size[] = {kEglWidth, 1, kEglHeight, 1, kEglNone};
    EGLSurface s = ctx ? createPbuffer(d, cfg, size) : nullptr;
    if (!s || !makeCurrent(d, s, s, ctx)) return "";
    auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(getProc("glGetString"));
    const unsigned char* r = getString ? getString(kGlRenderer) : nullptr;
    return r ? reinterpret_cast<const char*>(r) : "";
}

}  // namespace

std::string ProbeGlRenderer() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return "";
    }
    if (pid == 0) {
        close(fds[0]);
        std::string r = readGlRenderer();
        if (!r.empty() && write(fds[1], r.data(), std::min<std::size_t>(r.size(), 255)) < 0) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 3000) <= 0) {
            kill(pid, SIGKILL);
            out.clear();
            break;
        }
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, std::size_t(n));
        if (out.size() > 255) break;
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

TGfxDevice::TGfxDevice(TFormBase* Owner) : owner_(Owner) {}

TGfxDevice::~TGfxDevice() {
    for (TGfxDeviceCanvas* c : canvases_) c->SetDevice(nullptr);
    backend_.reset();
}

static TDrawingChoice chooseForThisMachine() {
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const char* video = SDL_GetCurrentVideoDriver();
    std::string f = forced ? forced : "", v = video ? video : "";
    bool probe = f.empty() && !SameText(v, "offscreen") && !SameText(v, "dummy");
    return ChooseDrawing(f, v, probe ? ProbeGlRenderer() : "");
}

bool TGfxDevice::Initialize() {
    if (backend_) return true;
    SDL_Window* w = owner_ ? owner_->Window() : nullptr;
    if (!w) return false;
    static bool told = false;
    TDrawingChoice choice = chooseForThisMachine();
    if (!choice.Software) {
        backend_ = CreateRendererBackend(w, Width, Height, VSync, choice.Driver, false);
        if (!backend_) choice.Reason += "; no renderer, so software";
    }
    if (!backend_) {
        // The window surface is then presented without GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        backend_ = CreateSoftwareBackend(w, Width, Height);
    }
    if (!backend_) return false;
    if (!told) {
        told = true;
        std::fprintf(stderr, "Tallowick: drawing with %s (%s)\n", backend_->Name().c_str(), choice.Reason.c_str());
    }
    if (!windowed_) backend_->SetWindowed(false);
    bool success = true;
    if (OnInitialize) OnInitialize(this, success);
    if (!success) {
        Finalize();
        return false;
    }
    return true;
}

void TGfxDevice::Finalize() {
    if (!backend_) return;
    Notify(msgDeviceFinalize);
    for (TGfxDeviceCanvas* c : canvases_) c->Discard();
    backend_.reset();
}

void TGfxDevice::flushCanvases() {
    for (TGfxDeviceCanvas* c : canvases_) c->Flush();
}

bool TGfxDevice::Render(uint32_t Color, bool Clear) {
    if (!backend_ || inRender_) return false;
    inRender_ = true;
    backend_->Begin(Color, Clear);
    // Commands recorded before Render (backgrounds) are replayed first.
    flushCanvases();
    if (OnRender) OnRender(this);
    flushCanvases();
    inRender_ = false;
    return true;
}

bool TGfxDevice::Flip() {
    if (!backend_) return false;
    flushCanvases();
    if (KeepFrames) backend_->ReadFrame(lastFrame_);
    backend_->Present();
    ++framesPresented_;
    return true;
}

void TGfxDevice::SetWindowed(bool Value) {
    windowed_ = Value;
    if (backend_) backend_->SetWindowed(Value);
}

void TGfxDevice::Subscribe(TGfxDeviceSubscriber* S) {
    if (S && std::find(subscribers_.begin(), subscribers_.end(), S) == subscribers_.end()) subscribers_.push_back(S);
}

void TGfxDevice::Unsubscribe(TGfxDeviceSubscriber* S) {
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), S), subscribers_.end());
}

void TGfxDevice::Notify(int Notice) {
    std::vector<TGfxDeviceSubscriber*> list = subscribers_;
    for (TGfxDeviceSubscriber* s : list) s->HandleNotice(Notice);
}

void TGfxDevice::AttachCanvas(TGfxDeviceCanvas* C) {
    if (C && std::find(canvases_.begin(), canvases_.end(), C) == canvases_.end()) canvases_.push_back(C);
}

void TGfxDevice::DetachCanvas(TGfxDeviceCanvas* C) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), C), canvases_.end());
}

void TGfxDevice::HandleRenderReset() {
    Notify(msgDeviceLost);
    Notify(msgDeviceReset);
}
