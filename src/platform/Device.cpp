/*
 * Decides whether the GPU or the software back end draws the window, then owns that back end
 * through start, frames and release. The choice may need the OpenGL renderer string, which a child
 * process reads and sends back through a pipe, so a hanging or crashing driver costs at most a
 * timeout. Initialize must succeed before Render or Flip do anything. In each frame Render begins
 * the back end's frame and replays the attached canvases around OnRender, and Flip replays what
 * was recorded since and presents. Subscribers and canvases are held as plain pointers, not owned.
 */
#include "Device.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "Application.h"

// Matches by substring after lower-casing, so "LLVMpipe (256 bits)" counts although more text
// follows the name. An empty string gives false, which is why ChooseDrawing tests for that case
// first.
bool IsSoftwareRasteriser(const std::string& GlRenderer) {
    const std::string r = LowerCaseAscii(GlRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

// The tests run from cheapest to dearest: Probe is called only when neither a forced driver nor
// the video driver settles the matter. Software starts out true, so a return that leaves it alone
// picks the software back end.
TDrawingChoice ChooseDrawing(const std::string& Forced, const std::string& VideoDriver,
                             const std::function<std::string()>& Probe) {
    TDrawingChoice c;
    if (!Forced.empty()) {
        c.Software = SameText(Forced, "software");
        if (!c.Software) c.Driver = Forced;
        c.Reason = "SDL_RENDER_DRIVER=" + Forced;
        return c;
    }
    if (SameText(VideoDriver, "offscreen") || SameText(VideoDriver, "dummy")) {
        c.Reason = "no GPU behind the " + VideoDriver + " video driver";
        return c;
    }
    const std::string gl = Probe ? Probe() : "";
    if (gl.empty()) {
        c.Reason = "no usable OpenGL";
    } else if (IsSoftwareRasteriser(gl)) {
        c.Reason = "OpenGL is a software rasteriser: " + gl;
    } else {
        c.Software = false;
        c.Reason = "GPU: " + gl;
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
// The longest renderer string taken from a probe.
constexpr std::size_t kProbeLength = 255;

// Creates a tiny GL context and reads its renderer string.
std::string readGlRenderer() {
    // Loaded at run time, so a machine without EGL merely yields an empty string instead of
    // failing to start the program.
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
    // A context needs a surface to be made current on; one pixel is enough because nothing is
    // drawn.
    const EGLint size[] = {kEglWidth, 1, kEglHeight, 1, kEglNone};
    EGLSurface s = ctx ? createPbuffer(d, cfg, size) : nullptr;
    if (!s || !makeCurrent(d, s, s, ctx)) return "";
    // glGetString answers only while a context is current, so this has to follow makeCurrent.
    auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(getProc("glGetString"));
    const unsigned char* r = getString ? getString(kGlRenderer) : nullptr;
    return r ? reinterpret_cast<const char*>(r) : "";
}

// The first line of a probe's output, its printable characters only.
std::string probeLine(const std::string& Out) {
    std::string r;
    // Without a newline find returns npos, the largest value, and min then limits the line to
    // kProbeLength characters.
    for (char ch : Out.substr(0, std::min(Out.find('\n'), kProbeLength)))
        if (ch >= 32 && ch < 127) r += ch;
    return r;
}

}  // namespace

void RunGlProbe() {
    const std::string r = probeLine(readGlRenderer());
    if (!r.empty()) std::printf("%s\n", r.c_str());
    // _exit does not flush stdio buffers, so without this the line would be lost when stdout is a
    // pipe.
    std::fflush(stdout);
    // Leaves at once: the GL driver's teardown has nothing to give, and some hang or crash in it.
    _exit(0);
}

// Runs Command, or this program with kGlProbeFlag when it is empty, and returns the first line it
// prints. A failed start, a timeout, a signal or a non-zero exit code all give "".
std::string ProbeGlRenderer(const std::vector<std::string>& Command, int TimeoutMs) {
    std::vector<std::string> command = Command;
    if (command.empty()) command = {"/proc/self/exe", kGlProbeFlag};
    std::vector<char*> argv;
    // argv points into the strings of command, so command must not change from here until the
    // spawn.
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);

    int fds[2];
    // Both pipe ends close themselves on exec; the copy that dup2 makes as descriptor 1 does not
    // inherit the flag and stays open in the child.
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    // The child gets the pipe as its standard output and nothing else of ours:
    // it is a fresh program, started by exec alone (the only safe step after
    // fork while other threads run), whose driver messages go nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, read would never report end of file.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return "";
    }

    using Clock = std::chrono::steady_clock;
    // One deadline covers both reading the output and waiting for the exit; a negative timeout
    // counts as zero.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, TimeoutMs));
    auto msLeft = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return int(std::max<long long>(0, left));
    };
    std::string out;
    bool late = false;
    char buf[256];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, msLeft());
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            late = true;
            break;
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Stops storing once 256 characters are held, so out never exceeds 255 + 256 = 511, but
        // goes on reading so that a talkative child does not block on a full pipe.
        if (out.size() < kProbeLength + 1) out.append(buf, std::size_t(n));
    }
    close(fds[0]);
    // Its output is complete; it still has to end within the time.
    int status = 0;
    // A child can close its output and still hang, so its exit is polled every 2 ms rather than
    // waited for without limit.
    while (!late) {
        const pid_t w = waitpid(pid, &status, WNOHANG);
        if (w == pid || (w < 0 && errno != EINTR)) break;
        if (msLeft() == 0) late = true;
        else usleep(2000);
    }
    if (late) {
        kill(pid, SIGKILL);
        // The killed child is still waited for, or it would remain as a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return "";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return probeLine(out);
}

TGfxDevice::TGfxDevice(TFormBase* Owner) : owner_(Owner) {}

// Canvases are cut loose while the back end still exists. Unlike Finalize, this sends no notice to
// subscribers.
TGfxDevice::~TGfxDevice() {
    for (TGfxDeviceCanvas* c : canvases_) c->SetDevice(nullptr);
    backend_.reset();
}

static TDrawingChoice chooseForThisMachine() {
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const char* video = SDL_GetCurrentVideoDriver();
    return ChooseDrawing(forced ? forced : "", video ? video : "", [] { return ProbeGlRenderer(); });
}

// Calling it again while a back end exists changes nothing and does not run OnInitialize again.
bool TGfxDevice::Initialize() {
    if (backend_) return true;
    SDL_Window* w = owner_ ? owner_->Window() : nullptr;
    if (!w) return false;
    static bool told = false;
    TDrawingChoice choice = chooseForThisMachine();
    if (!choice.Software) {
        // A hardware renderer that cannot be created is not an error: backend_ stays null and the
        // software branch below takes over.
        backend_ = CreateRendererBackend(w, Width, Height, VSync, choice.Driver, false);
        if (!backend_) choice.Reason += "; no renderer, so software";
    }
    if (!backend_) {
        // The window surface is then presented without GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        backend_ = SoftwareBackend ? SoftwareBackend(w, Width, Height)
                                   : CreateSoftwareBackend(w, Width, Height, true, false);
    }
    if (!backend_) return false;
    if (!told) {
        told = true;
        std::fprintf(stderr, "Tallowick: drawing with %s (%s)\n", backend_->Name().c_str(), choice.Reason.c_str());
    }
    // SetWindowed may have been called before there was a back end; the remembered value is passed
    // on now.
    if (!windowed_) backend_->SetWindowed(false);
    // Starts as true, so a handler that never touches it counts as success.
    bool success = true;
    if (OnInitialize) OnInitialize(this, success);
    if (!success) {
        Finalize();
        return false;
    }
    return true;
}

// Subscribers are told while the back end is still in place, so they can release what depends on
// it. A second call returns without another notice.
void TGfxDevice::Finalize() {
    if (!backend_) return;
    Notify(msgDeviceFinalize);
    for (TGfxDeviceCanvas* c : canvases_) c->Discard();
    backend_.reset();
}

void TGfxDevice::flushCanvases() {
    for (TGfxDeviceCanvas* c : canvases_) c->Flush();
}

// inRender_ makes a Render called from within OnRender return false instead of beginning a second
// frame.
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
    // The copy is taken before Present, while the finished frame is still the back end's current
    // one.
    if (KeepFrames) backend_->ReadFrame(lastFrame_);
    backend_->Present();
    ++framesPresented_;
    return true;
}

void TGfxDevice::SetWindowed(bool Value) {
    windowed_ = Value;
    if (backend_) backend_->SetWindowed(Value);
}

// Null and repeated subscribers are ignored, so each gets a notice once. A subscriber must
// unsubscribe before it is destroyed.
void TGfxDevice::Subscribe(TGfxDeviceSubscriber* S) {
    if (S && std::find(subscribers_.begin(), subscribers_.end(), S) == subscribers_.end()) subscribers_.push_back(S);
}

void TGfxDevice::Unsubscribe(TGfxDeviceSubscriber* S) {
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), S), subscribers_.end());
}

void TGfxDevice::Notify(int Notice) {
    // Iterates over a copy, so handlers may subscribe or unsubscribe meanwhile. One removed during
    // the round is still called if its turn has not come, so it must outlive the round.
    std::vector<TGfxDeviceSubscriber*> list = subscribers_;
    for (TGfxDeviceSubscriber* s : list) s->HandleNotice(Notice);
}

// Canvases are replayed in the order they were attached, so later ones draw over earlier ones.
void TGfxDevice::AttachCanvas(TGfxDeviceCanvas* C) {
    if (C && std::find(canvases_.begin(), canvases_.end(), C) == canvases_.end()) canvases_.push_back(C);
}

void TGfxDevice::DetachCanvas(TGfxDeviceCanvas* C) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), C), canvases_.end());
}

// Lost comes before reset so that subscribers drop their old resources before making new ones; the
// back end itself is kept.
void TGfxDevice::HandleRenderReset() {
    Notify(msgDeviceLost);
    Notify(msgDeviceReset);
}
