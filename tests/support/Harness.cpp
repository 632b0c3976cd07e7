/*
 * Brings up the game's form on SDL, drives the application loop with a manual clock and reads
 * presented frames back. The constructor fills process-wide state (environment, current directory,
 * clock, message hook, Form1, the shared application) and the destructor undoes most of it, so one
 * harness may live at a time. Input methods only queue SDL events; Step or Pump delivers them.
 * Frame then gives the picture that Pixel and SaveFrame use. The PNG writer and the scratch
 * directory below work without a harness.
 */
#include "Harness.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Application.h"
#include "DeferredDrawing.h"
#include "Share.h"

namespace {
// The window surface is presented as it is: SDL's framebuffer acceleration
// would load a GL driver (and start its threads) only to show it.
void headlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The 1 replaces even a value the caller has set; the 0 of the other lines keeps it.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}
}  // namespace

// The environment comes first because SDL reads these variables when its subsystems start. The
// clock is in place before any game code runs.
GameHarness::GameHarness(const std::string& RunDir) {
    headlessEnvironment();
    SetCurrentClock(&clock_);
    char buf[4096];
    if (getcwd(buf, sizeof buf)) oldDir_ = buf;
    if (chdir(RunDir.c_str()) != 0) throw std::runtime_error("no run directory " + RunDir);
    SetMessageBoxHook([this](const std::string& Text, const std::string&) { messages_.push_back(Text); });
    TApplication& app = Application();
    // Replaces the state an earlier harness in this process left in the shared application.
    app = TApplication();
    app.Initialize();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    form_ = std::make_unique<TForm1>();
    Form1 = form_.get();
    app.SetMainForm(form_.get());
    form_->CreateWindowHandle();
    // Frames presented during FormCreate are kept; the choice is made again once the back end is
    // known.
    form_->Device->KeepFrames = true;
    MakeSoftwareBackendsThroughDeferral(*form_->Device);
    app.AddFrameTimer(&form_->Timer);
    app.AddTimer(&form_->Timer1);
    guarded([&] { form_->FormCreate(); });
    // When FormCreate ends the application, Started() is false and Step runs no tick.
    started_ = !app.Terminated();
    // A deferring back end gives a frame when it is looked at, not at every present.
    if (IsDeferring(form_->Device->Backend())) form_->Device->KeepFrames = false;
}

// FormDestroy runs while Form1 and the application still point at the form; the pointers are
// cleared once it is gone.
GameHarness::~GameHarness() {
    TApplication& app = Application();
    if (form_) {
        guarded([&] { form_->FormDestroy(); });
        form_.reset();
    }
    Form1 = nullptr;
    delete ShareScreen;
    ShareScreen = nullptr;
    app.RemoveTimers();
    app.SetMainForm(nullptr);
    // These globals outlive the form, so the next harness must find them at zero.
    GameState = 0;
    LastRenderTick = 0;
    // The hook captures this and the clock is a member, so both must be unhooked before the
    // members go.
    SetMessageBoxHook(nullptr);
    SetCurrentClock(nullptr);
    if (!oldDir_.empty() && chdir(oldDir_.c_str()) != 0) {
    }
}

// The clock moves before the turn, so the turn already sees the new time: Step(3, 10) makes three
// turns at +10, +20 and +30 ms. Termination stops it early, with the clock advanced only for the
// turns begun.
void GameHarness::Step(int Ticks, uint32_t MsPerTick) {
    for (int i = 0; i < Ticks && !Application().Terminated(); ++i) {
        clock_.Advance(MsPerTick);
        Application().RunOnce(false);
    }
}

void GameHarness::push(SDL_Event& E) {
    // In SDL2 the window, motion and button events hold windowID at the same offset of the union,
    // so this one assignment serves them all.
    if (form_ && form_->Window()) E.window.windowID = SDL_GetWindowID(form_->Window());
    SDL_PushEvent(&E);
}

static SDL_Event keyEvent(Uint32 type, SDL_Scancode code, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    // Without a given Sym, SDL's current keymap decides the keycode.
    e.key.keysym.sym = sym != SDLK_UNKNOWN ? sym : SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = KMOD_NONE;
    return e;
}

void GameHarness::KeyDown(SDL_Scancode Code, SDL_Keycode Sym) {
    SDL_Event e = keyEvent(SDL_KEYDOWN, Code, Sym);
    SDL_PushEvent(&e);
}

void GameHarness::KeyUp(SDL_Scancode Code, SDL_Keycode Sym) {
    SDL_Event e = keyEvent(SDL_KEYUP, Code, Sym);
    SDL_PushEvent(&e);
}

void GameHarness::Tap(SDL_Scancode Code) {
    KeyDown(Code);
    KeyUp(Code);
}

// Sends one event per byte, so Characters should be ASCII: a multi-byte UTF-8 character would
// arrive in pieces.
void GameHarness::Text(const std::string& Characters) {
    for (char c : Characters) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = c;
        e.text.text[1] = 0;
        SDL_PushEvent(&e);
    }
}

void GameHarness::MouseMove(int X, int Y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = X;
    e.motion.y = Y;
    push(e);
}

static SDL_Event buttonEvent(Uint32 Type, int X, int Y, uint8_t Button) {
    SDL_Event e{};
    e.type = Type;
    e.button.button = Button;
    e.button.state = Type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Each press counts as a single click, however quickly another follows.
    e.button.clicks = 1;
    e.button.x = X;
    e.button.y = Y;
    return e;
}

void GameHarness::MouseDown(int X, int Y, uint8_t Button) {
    SDL_Event e = buttonEvent(SDL_MOUSEBUTTONDOWN, X, Y, Button);
    push(e);
}

void GameHarness::MouseUp(int X, int Y, uint8_t Button) {
    SDL_Event e = buttonEvent(SDL_MOUSEBUTTONUP, X, Y, Button);
    push(e);
}

void GameHarness::CloseWindow() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    push(e);
}

void GameHarness::Minimize() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    // Only the notification is queued; the SDL window itself is not minimized.
    push(e);
}

void GameHarness::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Application().DispatchEvent(e);
}

// With KeepFrames the device holds the picture; otherwise it is read back once per present and
// cached, so many Pixel calls on one frame cost one read. The initial framePresented_ of -1
// matches no count, so the first look always refreshes. Copy the result to compare frames, as a
// later look may overwrite it.
const std::vector<uint32_t>& GameHarness::Frame() const {
    TGfxDevice& d = *form_->Device;
    if (d.KeepFrames) return d.LastFrame();
    if (d.FramesPresented() != framePresented_) {
        framePresented_ = d.FramesPresented();
        frame_.clear();
        // A back end a test put in front of the deferring one reads it through.
        if (framePresented_ > 0 && d.Backend() && !ReadPresentedFrame(d.Backend(), frame_))
            d.Backend()->ReadFrame(frame_);
    }
    return frame_;
}

// Returns 0 outside 800 by 600 or with no frame, the same value as a transparent black pixel.
// Pixel (10, 2) is at index 2 * 800 + 10 = 1610.
uint32_t GameHarness::Pixel(int X, int Y) const {
    const auto& f = Frame();
    if (X < 0 || Y < 0 || X >= 800 || Y >= 600 || f.empty()) return 0;
    return f[static_cast<std::size_t>(Y) * 800 + static_cast<std::size_t>(X)];
}

bool GameHarness::SaveFrame(const std::string& PngPath) const { return SavePixelsPng(PngPath, Frame(), 800, 600); }

namespace {
void putBigEndian(std::string& Out, uint32_t V) {
    for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(static_cast<char>(V >> shift));
}

// The length counts the data alone, while the CRC also covers the four type bytes; hence at is
// taken after the length and Size + 4 bytes are summed.
void pngChunk(std::string& Out, const char* Type, const unsigned char* Data, std::size_t Size) {
    putBigEndian(Out, static_cast<uint32_t>(Size));
    const std::size_t at = Out.size();
    Out.append(Type, 4);
    if (Size) Out.append(reinterpret_cast<const char*>(Data), Size);
    putBigEndian(Out, static_cast<uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(Out.data() + at), static_cast<uInt>(Size + 4))));
}
}  // namespace

// Frames are saved often and only for review: RGBA rows, unfiltered, at the
// fastest compression.
bool SavePixelsPng(const std::string& Path, const std::vector<uint32_t>& Pixels, int Width, int Height) {
    if (Width <= 0 || Height <= 0) return false;
    const std::size_t w = static_cast<std::size_t>(Width), h = static_cast<std::size_t>(Height);
    // Too few pixels, including an empty frame, fail before a file is created; extra ones are
    // ignored.
    if (Pixels.size() < w * h) return false;
    std::vector<unsigned char> rows;
    rows.reserve(h * (1 + w * 4));
    for (std::size_t y = 0; y < h; ++y) {
        // Each PNG row starts with its filter type, 0 for none, so a row of 800 pixels takes 3201
        // bytes.
        rows.push_back(0);
        for (std::size_t x = 0; x < w; ++x) {
            const uint32_t p = Pixels[y * w + x];
            // Reorders ARGB to RGBA: 0xFF102030 becomes 10 20 30 FF.
            for (int shift : {16, 8, 0, 24}) rows.push_back(static_cast<unsigned char>(p >> shift));
        }
    }
    // packed goes in as the buffer's capacity and comes back as the compressed size, so IDAT takes
    // packed and not z.size().
    uLongf packed = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> z(packed);
    if (compress2(z.data(), &packed, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK) return false;
    unsigned char header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 0, 0, 0};  // 8 bits, RGBA
    for (int i = 0; i < 4; ++i) {
        // Big-endian: a width of 800 gives 00 00 03 20.
        header[i] = static_cast<unsigned char>(static_cast<uint32_t>(Width) >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(Height) >> (24 - 8 * i));
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    pngChunk(png, "IHDR", header, sizeof header);
    pngChunk(png, "IDAT", z.data(), packed);
    pngChunk(png, "IEND", nullptr, 0);
    std::ofstream out(Path, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

TempDir::TempDir() {
    // mkdtemp writes the unique name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/tallowick-test-XXXXXX";
    char* p = mkdtemp(tmpl);
    if (!p) throw std::runtime_error("mkdtemp failed");
    path_ = p;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without throwing, which would end the
    // process from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
