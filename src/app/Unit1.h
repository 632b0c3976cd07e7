// The main form: its components, the fields of the running game, and the
// globals of the game state, options, player, key bindings and songs.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "Application.h"
#include "Canvas.h"
#include "Device.h"
#include "GfxDb.h"
#include "GfxFonts.h"
#include "GfxImages.h"
#include "GfxSprite.h"
#include "Types.h"
#include "XParticles.h"

class TGuiBase;
class TCursor;
class TBall;
class TBita;
class TBonusImage;
class TLeaf;
class TLevelTitle;
class THunter;
class TKibbet;
class TCloud;
class TPressAnyKey;
class TCage;
class TKeyImage;
class TMenuSprite;
class TShareScreen;
class THttpClient;

// Game states (the values 2, 5, 11, 16 and 21 name none).
using TGameState = uint8_t;
enum : TGameState {
    gsExitToMenu = 0,
    gsEnterName = 1,
    gsLogos = 3,
    gsMainMenu = 4,
    gsHelp = 6,
    gsOptions = 7,
    gsHighScore = 8,
    gsClearScores = 9,
    gsExitGame = 10,
    gsPlay = 12,
    gsGameOver = 13,
    gsChooseDifficulty = 14,
    gsStageComplete = 15,
    gsPause = 17,
    gsCreatePlayer = 18,
    gsChangePlayer = 19,
    gsDeletePlayer = 20,
    gsYourScore = 22,
    gsSendScore = 23,
    gsLostLife = 24,
    gsSound = 25,
    gsGraphics = 26,
    gsControls = 27,
    gsLevelStart = 28,
    gsSpeech = 29,
    gsEndGame = 30,
    gsYourCountry = 31,
    gsShare = 32,
};

struct TGamePlayer {
    std::string Name;
};

struct THighScoreRow {
    IndexedArray<std::string, 1, 3> Place;
    IndexedArray<std::string, 1, 3> Name;
    IndexedArray<std::string, 1, 3> Score;
};

struct TSoundSlot {
    int Stream = 0;
    int Channel = -1;
    bool Playing = false;
};

// A set of 8-bit codes.
using TByteSet = std::bitset<256>;

class TForm1 : public TFormBase {
public:
    TForm1();
    ~TForm1() override;

    // Components.
    std::unique_ptr<TGfxDevice> Device;
    TGfxTimer Timer;
    std::unique_ptr<TGfxCanvas> MyCanvas;
    std::unique_ptr<TGfxImages> Images;
    std::unique_ptr<TGfxFonts> Fonts;
    std::unique_ptr<TGfxDb> Archive;
    std::unique_ptr<TGuiBase> GuiBase;
    std::unique_ptr<THttpClient> IdHTTP1;
    TTimer Timer1;
    std::unique_ptr<TGfxDb> Archive2;

    // Fields of the running game, in declaration order.
    IndexedArray<bool, 0, 255> KeyDown;
    IndexedArray<bool, 0, 255> KeyHit;
    IndexedArray<TGamePlayer, 0, 9> Players;
    int32_t HelpPage = 0;
    int32_t HelpPageMax = 0;
    IndexedArray<THighScoreRow, 1, 10> HighScores;
    IndexedArray<TSoundSlot, 0, 21> Sounds;
    std::unique_ptr<TSpriteEngine> SpriteEngine;
    TCursor* CursorSprite = nullptr;
    TByteSet FreePrintableKeys;
    TByteSet FreeSpecialKeys;
    TMenuSprite* LogoSprite = nullptr;
    int32_t StateCounter = 0;
    int32_t Level = 0;
    uint8_t Difficulty = 0;
    IndexedArray<TBall*, 0, 2> Balls;
    TBita* Bat = nullptr;
    int32_t BlocksLeft = 0;
    int32_t GoldBlocks = 0;
    bool LevelCleared = false;
    int32_t BallCount = 0;
    int32_t GridLastX = 0;
    int32_t GridLastY = 0;
    int32_t GridOriginX = 0;
    int32_t GridOriginY = 0;
    IndexedArray<IndexedArray<int32_t, 0, 40>, 0, 40> Grid1;
    IndexedArray<IndexedArray<int32_t, 0, 40>, 0, 40> Grid2;
    IndexedArray<IndexedArray<int32_t, 0, 40>, 0, 40> Grid3;
    IndexedArray<TParticleHandle, 0, 5> LevelEffects;
    IndexedArray<TParticleHandle, 0, 8> FuseFires;
    TBonusImage* BonusIcon = nullptr;
    bool BonusIconShown = false;
    int32_t BonusTicksLeft = 0;
    int32_t LevelEffectCount = 0;
    int32_t Lives = 0;
    double BonusChance = 0;
    int32_t Points = 0;
    int32_t BonusTicksTotal = 0;
    IndexedArray<bool, 0, 8> FuseFireOn;
    int32_t FallingBonuses = 0;
    int32_t MaxFallingBonuses = 0;
    bool BananasMode = false;
    int32_t ThrowDelay = 0;
    int32_t ThrowDelayMax = 0;
    bool LifeLost = false;
    bool LastLifeLost = false;
    IndexedArray<TLeaf*, 0, 5> Leaves;
    TLevelTitle* LevelTitle = nullptr;
    THunter* Hunter = nullptr;
    TKibbet* Hero = nullptr;
    TCloud* SpeechCloud = nullptr;
    TPressAnyKey* PressKeySprite = nullptr;
    bool SceneBeforeLevel = false;
    bool SceneAfterLevel = false;
    int32_t SceneIndex = 0;
    int32_t SceneBeforeIndex = 0;
    int32_t SceneAfterIndex = 0;
    int32_t SpeechLine = 0;
    bool SpeechTextShown = false;
    bool SpeechWaiting = false;
    TCage* Cage = nullptr;
    bool CageShown = false;
    int32_t KeyImageState = 0;
    bool KeyPartPending = false;
    int32_t KeyPartType = 0;
    bool CageLevel = false;
    TKeyImage* KeyImage = nullptr;
    bool GameFinished = false;

    // Start-up and shut-down.
    void FormCreate();
    void DeviceInitialize(bool& Success);
    void FormClose();
    // An interrupt or terminate signal (a logout, a shutdown): the settings
    // are saved as FormClose saves them, without the close questions and
    // without the link, and the run ends.
    void FormQuitSignal();
    void FormDestroy();

    // Frame loop.
    void TimerTimer();
    void ClearKeyHits();
    void DeviceRender();
    void Timer1Timer();

    // Input and the close rules.
    void FormKeyDown(uint16_t& Key, TShiftState Shift);
    void FormKeyUp(uint16_t& Key, TShiftState Shift);
    // A key let go by a focus loss: no longer held, and no key press.
    void FormKeyRelease(uint16_t& Key);
    void FormMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void WMSysCommand(uint32_t Command);
    void WMSize(uint32_t SizeType);
    void FormCloseQuery(bool& CanClose);

    // Effect sounds.
    void OpenSounds();
    void PlaySound(const std::string& Name);

    // True once FormCreate went past the device start.
    bool DeviceReady = false;
    // True once FormCreate has read the settings file; until then a save
    // would write defaults over it.
    bool SettingsRead = false;
    // The frame step of the last DeviceRender (seconds).
    float LastFrameStep = 0;
    // Reads the tick count and returns this frame's step.
    float FrameStep();

private:
    void drawPicture(const char* Name, float X, float Y, int Effect);
    void drawFuse();
    void drawParticlesExcept(std::initializer_list<const char*> Names);
    void drawParticlesOnly(const char* Name);
    void drawPause();
};

// The main form.
extern TForm1* Form1;

// Globals of the main unit.
extern std::string PlayerName;
extern std::string ScoreCode;
extern std::string PlayerCountry;
extern TGameState GameState;
extern int MenuSong, GameSong, ScoreSong;
extern int32_t MusicVolume;
extern int32_t EffectsVolume;
extern int32_t PlayerCount;
extern int32_t CurrentPlayer;
extern int32_t KeyCount;
extern bool FullScreen;
extern bool AntialiasOption;
extern IndexedArray<int32_t, 0, 5> Keys;
extern IndexedArray<int32_t, 0, 5> DefaultKeys;
extern TPoint WindowOffset;
extern uint8_t HighScoreView;
extern TShareScreen* ShareScreen;
extern uint32_t LastRenderTick;

// The two key sets of the key bindings: SpecialKeyCodes and BindableKeyCodes (GuiEdit.h).

// Link files opened with the desktop's opener when present.
void OpenPlayLink();
void OpenLinkFile(const std::string& FileName);

// Shows one frame of a per-tick routine: the device's Render with colour 0
// and clearing on, then (WithGui) the GUI tick, then Flip.
void RenderStateFrame(bool WithGui);
