/*
 * Builds the main window and its components, brings the game up step by step, and turns window
 * events into key tables, clicks, pauses and close questions. The constructor only creates and
 * wires objects; FormCreate does the work that can fail, and its early returns leave SettingsRead
 * false, which keeps the closing handlers from saving. Input handlers record keys in KeyDown and
 * KeyHit or branch on GameState. Effect sounds live in 22 slots, opened at start-up and replayed
 * by name.
 */
#include "Unit1.h"

#include <cmath>
#include <cstdio>

#include "Clock.h"
#include "Dialogue.h"
#include "FileAccess.h"
#include "GameClasses.h"
#include "GuiBase.h"
#include "Http.h"
#include "LayoutControls.h"
#include "MenuStates.h"
#include "Random.h"
#include "ScoreStore.h"
#include "Settings.h"
#include "Share.h"
#include "Shell.h"
#include "Sound.h"
#include "States.h"

// Points at a local of main, which sets it before the window is made and back to null after the
// message loop.
TForm1* Form1 = nullptr;

std::string PlayerName;
std::string ScoreCode;
std::string PlayerCountry;
// Zero is gsExitToMenu, so a close request that arrives before the first EnterState falls under
// the default case of FormCloseQuery and is refused.
TGameState GameState = 0;
int MenuSong = 0, GameSong = 0, ScoreSong = 0;
int32_t MusicVolume = 250;
int32_t EffectsVolume = 250;
int32_t PlayerCount = 0;
int32_t CurrentPlayer = 0;
int32_t KeyCount = 4;
bool FullScreen = false;
bool AntialiasOption = true;
IndexedArray<int32_t, 0, 5> Keys;
IndexedArray<int32_t, 0, 5> DefaultKeys;
TPoint WindowOffset{0, 0};
uint8_t HighScoreView = 0;
TShareScreen* ShareScreen = nullptr;
uint32_t LastRenderTick = 0;

namespace {

// The effect sounds, slot by slot.
const char* const kSoundNames[22] = {
    "check",   "ball_side", "ball_gold", "ball_step", "ball_bita", "ball_crash", "ball_dead", "lostlife",
    "startlevel", "banan",  "big",       "small",     "magnit",    "3balls",     "money",     "extralife",
    "fireball", "bananas",  "bigball",   "gameover",  "stagecomplete", "opendoor"};


}  // namespace

// ---- the form ----

TForm1::TForm1() {
    Caption = "Tallowick";
    ClientWidth = 800;
    ClientHeight = 600;
    Device = std::make_unique<TGfxDevice>(this);
    Device->Width = 800;
    Device->Height = 600;
    Device->VSync = true;
    Device->OnInitialize = [this](TGfxDevice*, bool& Success) { DeviceInitialize(Success); };
    Device->OnRender = [this](TGfxDevice*) { DeviceRender(); };
    Timer.MaxFPS = 100;
    // Stays off until DeviceInitialize has loaded the images and fonts, so no frame is asked for
    // before there is something to draw.
    Timer.Enabled = false;
    Timer.OnTimer = [this] { TimerTimer(); };
    MyCanvas = std::make_unique<TGfxCanvas>(Device.get());
    MyCanvas->Antialias = false;
    Images = std::make_unique<TGfxImages>(Device.get());
    Images->MipMappping = false;
    Fonts = std::make_unique<TGfxFonts>(Device.get());
    Fonts->Canvas = MyCanvas.get();
    // The constructor stores just the name and mode. The file is first touched by
    // DeviceInitialize, which is where a missing archive shows up.
    Archive = std::make_unique<TGfxDb>("Data\\data.zqk", opReadOnly);
    Archive2 = std::make_unique<TGfxDb>("Data\\data1.zqk", opReadOnly);
    IdHTTP1 = std::make_unique<THttpClient>();
    Timer1.Interval = 100;
    Timer1.Enabled = false;
    Timer1.OnTimer = [this] { Timer1Timer(); };

    OnKeyDown = [this](uint16_t& Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
    OnKeyUp = [this](uint16_t& Key, TShiftState Shift) { FormKeyUp(Key, Shift); };
    OnKeyRelease = [this](uint16_t& Key) { FormKeyRelease(Key); };
    OnMouseDown = [this](TMouseButton B, TShiftState S, int X, int Y) { FormMouseDown(B, S, X, Y); };
    OnMouseUp = [this](TMouseButton B, TShiftState S, int X, int Y) { FormMouseUp(B, S, X, Y); };
    OnCloseQuery = [this](bool& CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this] { FormClose(); };
    OnQuitSignal = [this] { FormQuitSignal(); };
    OnDestroy = [this] { FormDestroy(); };
    OnMinimizeCommand = [this] { WMSysCommand(0xF020); };
    OnMinimizedSize = [this] { WMSize(1); };
    OnRenderReset = [this] { Device->HandleRenderReset(); };

    // The GUI root takes over the form's mouse and key events (and calls the handlers above first).
    GuiBase = std::make_unique<TGuiBase>(Device.get(), this);
    GuiBase->SetCanvas(MyCanvas.get());
    GuiBase->SetImages(Images.get());
    GuiBase->SetFonts(Fonts.get());
    // The GUI holds pointers to these members, not copies, so the sets that FormCreate fills later
    // are seen there too. The destructor has to take the pointers back.
    GuiFreeSpecialKeys = &FreeSpecialKeys;
    GuiFreePrintableKeys = &FreePrintableKeys;
}

TForm1::~TForm1() {
    // Sprites go before the collections they draw from.
    SpriteEngine.reset();
    GuiBase.reset();
    // Cleared only while they still point into this form: left alone they would dangle, and sets
    // registered by someone else must survive.
    if (GuiFreeSpecialKeys == &FreeSpecialKeys) GuiFreeSpecialKeys = nullptr;
    if (GuiFreePrintableKeys == &FreePrintableKeys) GuiFreePrintableKeys = nullptr;
}

// The steps depend on each other: images and fonts come before the layout, defaults before
// LoadConfig, and whatever uses an option or volume after it. A failure of the device or the
// layout ends the start before the settings file is read.
void TForm1::FormCreate() {
    // 1. The device; its start loads every image and font.
    if (!Device->Initialize()) {
        ShowMessageBox("Failed to initialize device!", Application().Title, miError);
        Application().Terminate();
        return;
    }
    DeviceReady = true;
    // 2. The polled keyboard is never read.
    // 3. The GUI layout: without all of its screens and the controls the game
    // finds on them, some screen would have no way out.
    bool layoutWhole = GuiBase->Root()->LoadFromFile("Data\\gfx.zqk");
    if (layoutWhole) {
        // A file that loads can still lack a control. Its name goes to stderr for the maintainer,
        // while the player gets the same box as for an unreadable file.
        const std::string missing = MissingLayoutControl(*GuiBase->Root());
        if (!missing.empty())
            std::fprintf(stderr, "%s: the layout lacks \"%s\"\n", Application().Title.c_str(), missing.c_str());
        layoutWhole = missing.empty();
    }
    if (!layoutWhole) {
        ShowMessageBox("The layout file \"Data\\gfx.zqk\" is missing or damaged.", Application().Title, miError);
        Application().Terminate();
        return;
    }
    // 4.
    BindMenuButtons();
    // 5. The sound library.
    SoundInit(44100, 64);
    // 6. The free key sets.
    FreePrintableKeys = BindableKeyCodes();
    // Both sets are filled before the settings are read, because step 11 takes the bound keys out
    // of them.
    FreeSpecialKeys = SpecialKeyCodes();
    // 7. Option defaults.
    FullScreen = false;
    // These values must be in place before LoadConfig: whatever a damaged file fails to deliver
    // keeps what is set here.
    AntialiasOption = true;
    PlayerCountry = "";
    PlayerName = "";
    SetScore(0);
    MusicVolume = 250;
    EffectsVolume = 250;
    CurrentPlayer = 0;
    PlayerCount = 0;
    // 8.
    ResetHighScores();
    // 9. Key bindings.
    KeyCount = 4;
    const int32_t defaults[4] = {39, 37, 32, 38};
    // Fills slots 0 to 3 of the six; KeyCount tells how many are in use.
    for (int i = 0; i < 4; ++i) {
        Keys[i] = defaults[i];
        DefaultKeys[i] = defaults[i];
    }
    // 10. A damaged file is reported; start-up goes on with what was read.
    if (!LoadConfig())
        ShowMessageBox("The settings file is damaged: the settings after the damage keep their defaults.",
                       Application().Title, miError);
    // Set even after a damaged file, so from here on FormClose and FormQuitSignal do save.
    SettingsRead = true;
    // 11. The bound keys leave the free sets.
    for (int i = 0; i < KeyCount && i <= 5; ++i) TakeKeyCode(Keys[i]);
    // 12.
    Device->SetWindowed(!FullScreen);
    // 13. Placement.
    if (Device->Windowed()) {
        TPoint screen = ScreenSize();
        // Centres the window: on a screen 1920 wide with a Width of 800, Left becomes 960 - 400 =
        // 560.
        Left = safe_round(double(screen.X) / 2.0 - double(Width()) / 2.0);
        Top = safe_round(double(screen.Y) / 2.0 - double(Height()) / 2.0);
        ApplyPosition();
    } else {
        Left = 0;
        Top = 0;
        WindowOffset = TPoint{5, 34};
    }
    // 14.
    MyCanvas->Antialias = AntialiasOption;
    // 15.
    SpriteEngine = std::make_unique<TSpriteEngine>();
    SpriteEngine->Images = Images.get();
    SpriteEngine->SetCanvas(MyCanvas.get());
    // 16.
    if (CurrentPlayer < 0 || CurrentPlayer > 9) CurrentPlayer = 0;
    // The index is within 0..9 here, the bounds of Players, since any other value has just been
    // replaced by 0.
    PlayerName = Players[CurrentPlayer].Name;
    // 17. Songs.
    MenuSong = SongLoad("Sounds/1.xm");
    GameSong = SongLoad("Sounds/2.xm");
    ScoreSong = SongLoad("Sounds/3.xm");
    SongSetMasterVolume(MenuSong, MusicVolume);
    SongSetMasterVolume(GameSong, MusicVolume);
    SongSetMasterVolume(ScoreSong, MusicVolume);
    SongSetLooping(MenuSong, true);
    SongSetLooping(GameSong, true);
    SongSetLooping(ScoreSong, true);
    SongPlay(MenuSong);
    // 18.
    OpenSounds();
    // 19.
    EnterState(gsLogos);
    // 20. The game draws its own pointer.
    ShowSystemCursor(false);
    // 21. Particles; the particle picture is found by its name.
    ParticleManager = new TXParticleManager();
    // Relies on step 1: the archive is open and the "particles" picture is loaded by then.
    // FormDestroy deletes the manager.
    ParticleManager->Canvas = MyCanvas.get();
    ParticleManager->Image = Images->Image("particles");
    ParticleManager->LoadAll(*Archive);
    // 22.
    CursorSprite = new TCursor(SpriteEngine.get());
    // 23.
    ShareScreen = new TShareScreen();
    // Created last, which is why the mouse and close handlers test ShareScreen for null.
    ShareScreen->LoadConfig();
}

// Runs as the device's OnInitialize handler. Each step is tried only if the one before it
// succeeded, and the outcome goes back through Success to Initialize, whose failure ends the
// start.
void TForm1::DeviceInitialize(bool& Success) {
    // An archive without records has nothing to show: the same as a missing one.
    Success = Archive->EnsureOpen() && Archive->RecordCount() > 0;
    if (Success) Success = Images->LoadFromGfxDb(*Archive);
    if (Success) Success = Fonts->LoadFromGfxDb(*Archive);
    if (Success) Success = Fonts->LoadFromGfxDb(*Archive2);
    Timer.Enabled = Success;
}

void TForm1::FormClose() {
    // Without SettingsRead nothing is saved, but the link is opened either way.
    if (SettingsRead) SaveConfigReported();
    OpenPlayLink();
}

void TForm1::FormQuitSignal() {
    // The session is ending: a box would hold it up, so a failure goes to the log.
    if (SettingsRead && !SaveConfig())
        std::fprintf(stderr, "%s: %s\n", Application().Title.c_str(), kSettingsNotSaved);
}

void TForm1::FormDestroy() {
    // Songs are freed while the sound library is still open, and the particle manager goes before
    // the device is finalized.
    SongFree(MenuSong);
    SongFree(GameSong);
    SongFree(ScoreSong);
    MenuSong = GameSong = ScoreSong = 0;
    SoundClose();
    delete ParticleManager;
    ParticleManager = nullptr;
    Device->Finalize();
}

void OpenPlayLink() { OpenLinkFile("play.url"); }

void OpenLinkFile(const std::string& FileName) {
    if (FileExists(FileName)) ShellOpenLinkFile(FileName);
}

// ---- input and the close rules ----

void TForm1::FormKeyDown(uint16_t& Key, TShiftState) {
    // KeyDown and KeyHit have slots 0 to 255; a larger code would index past them.
    if (Key > 255) return;
    KeyDown[Key] = true;
}

void TForm1::FormKeyUp(uint16_t& Key, TShiftState) {
    if (Key > 255) return;
    KeyDown[Key] = false;
    // A hit is recorded on release, not on press. Holding key 32 sets KeyDown[32], however often
    // the press repeats; letting go clears it and sets KeyHit[32].
    KeyHit[Key] = true;
}

void TForm1::FormKeyRelease(uint16_t& Key) {
    if (Key <= 255) KeyDown[Key] = false;
}

void TForm1::FormMouseDown(TMouseButton Button, TShiftState, int, int) {
    if (CursorSprite && CursorSprite->Visible) CursorSprite->SetImageName("cursor1");
    if (GameState == gsShare && ShareScreen) {
        // The hover of the last frame may be older than the pointer's move to this press.
        ShareScreen->UpdateHover();
        // The loop walks a copy, so its iterators stay valid if a Click changes the screen's
        // button list.
        std::vector<TShareButton*> list = ShareScreen->Buttons;
        for (TShareButton* b : list)
            if (Button == mbLeft && b->Hover) b->Click();
    }
}

void TForm1::FormMouseUp(TMouseButton, TShiftState, int, int) {
    if (CursorSprite && CursorSprite->Visible) CursorSprite->SetImageName("cursor");
}

void TForm1::WMSysCommand(uint32_t Command) {
    // Windows keeps the low four bits of a system command for itself, so 0xF023 also counts as the
    // minimize command 0xF020. Only a running game is paused.
    if ((Command & 0xFFF0) == 0xF020 && GameState == gsPlay) EnterState(gsPause);
}

void TForm1::WMSize(uint32_t SizeType) {
    // Size type 1 is the Windows code for minimized. This catches a window minimized without the
    // command above.
    if (SizeType == 1 && GameState == gsPlay) EnterState(gsPause);
}

void TForm1::FormCloseQuery(bool& CanClose) {
    // Refusal is the default: in most states closing the window leads to a question instead. Only
    // gsShare can allow it, once its Countdown has reached 0.
    CanClose = false;
    switch (GameState) {
        case gsMainMenu: case gsHelp: case gsOptions: case gsHighScore: case gsClearScores:
        case gsChooseDifficulty: case gsChangePlayer: case gsDeletePlayer: case gsSound: case gsGraphics:
        case gsControls:
            LeaveState(GameState);
            EnterState(gsExitGame);
            break;
        case gsPlay:
            // The game is not left first, unlike the menus; the two pause handlers above also
            // enter their state without a LeaveState(gsPlay).
            EnterState(gsExitToMenu);
            break;
        case gsPause:
            LeaveState(gsPause);
            EnterState(gsExitToMenu);
            break;
        case gsShare:
            CanClose = ShareScreen && ShareScreen->Countdown == 0;
            break;
        // States not listed, such as gsLogos or gsExitGame, ignore the request: CanClose stays
        // false and the state does not change.
        default:
            break;
    }
}

// ---- effect sounds ----

void TForm1::OpenSounds() {
    for (int i = 0; i <= 21; ++i) {
        // Slot and name share an index, which PlaySound relies on: slot 0 opens
        // "Sounds/check.wav", slot 21 "Sounds/opendoor.wav".
        Sounds[i].Stream = SoundStreamOpen(std::string("Sounds/") + kSoundNames[i] + ".wav");
        Sounds[i].Playing = false;
    }
}

void TForm1::PlaySound(const std::string& Name) {
    int slot = -1;
    for (int i = 0; i <= 21; ++i)
        if (Name == kSoundNames[i]) slot = i;
    // A name that matches no slot exactly, case included, is ignored without a report.
    if (slot < 0) return;
    TSoundSlot& s = Sounds[slot];
    // Playing means started, not still audible: it is not cleared when a sound runs out. A
    // repeated call stops the stream first, so a slot tracks one channel at a time.
    if (s.Playing) {
        SoundStreamStop(s.Stream);
        s.Channel = -1;
        s.Playing = false;
    }
    s.Channel = SoundStreamPlay(-1, s.Stream);
    // A negative channel means the start failed; the slot then counts as idle and no volume is
    // set.
    s.Playing = s.Channel >= 0;
    if (s.Channel >= 0) SoundSetVolume(s.Channel, EffectsVolume);
}
