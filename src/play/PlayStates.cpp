/*
 * Runs the game's screens as a state machine: a show function sets GameState and prepares its
 * screen, a process function draws one tick and tests keys and counters, and a hide function
 * cleans up. Pause, the exit question, a lost life and the story scenes lie over a stage that
 * stays built until play itself is left, so returning from them only sets GameState back, while
 * entering gsPlay builds a stage anew. The states share the fields of Form1, above all
 * StateCounter, which every timed state restarts at zero. The stored score must be set before a
 * state that counts up to it.
 */
#include "PlayStates.h"

#include "GameClasses.h"
#include "LayoutControls.h"
#include "Level.h"
#include "Online.h"
#include "PlayObjects.h"
#include "Random.h"
#include "ScoreStore.h"
#include "Settings.h"
#include "SettingsCode.h"
#include "Sound.h"
#include "States.h"
#include "Unit1.h"

using play::Sound;

namespace {

constexpr int vkEnter = 13, vkEsc = 27, vkP = 80, vkF1 = 112;

TForm1& form() { return *Form1; }

TGuiControl* control(const char* Name) { return FindLayoutControl(Name); }

// Raises the screen above the others as well as showing it; setVisible leaves the stacking order
// alone. A name the layout does not have is ignored.
void showScreen(const char* Name) {
    if (TGuiControl* c = control(Name)) {
        c->SetVisible(true);
        c->BringToFront();
    }
}

void hideScreen(const char* Name) {
    if (TGuiControl* c = control(Name)) {
        c->SetVisible(false);
        c->SendToBack();
    }
}

void setVisible(const char* Name, bool Value) {
    if (TGuiControl* c = control(Name)) c->SetVisible(Value);
}

void setCursorVisible(bool Value) {
    if (form().CursorSprite) form().CursorSprite->Visible = Value;
}

bool hit(int Key) { return form().KeyHit[Key]; }

void clickSound() { Sound("check"); }

// The screens of the end of a game sit further left once all stages are done.
void placeScoreScreen(const char* Name) {
    if (TGuiControl* c = control(Name)) c->SetBound(0, form().GameFinished ? 225 : 304);
}

// Decimal text as a number; Default for anything else.
// The settings file's number rule, so a score it accepts is read the same here.
int32_t textToInt(const std::string& Text, int32_t Default) {
    int32_t v = 0;
    return ParseDecimal(Text, v) ? v : Default;
}

TGuiLabel* label(const char* Name) { return dynamic_cast<TGuiLabel*>(control(Name)); }

void setLabelText(const char* Name, const std::string& Text) {
    if (TGuiLabel* l = label(Name)) l->SetText(Text);
}

// One step of a score count toward Target: by 100 while the gap exceeds 1000,
// by 10 while it exceeds 100, else by 1. False when the label already shows Target.
bool countUp(const char* Name) {
    TGuiLabel* l = label(Name);
    const int64_t target = GetScore();
    // A missing label counts as having reached the target, so the caller's Next button still
    // appears.
    const int64_t n = l ? textToInt(l->Text, 0) : target;
    if (n >= target) return false;
    const int64_t gap = target - n;
    // For a score of 1234 starting from 0 this takes 3 steps of 100, 84 of 10 and 94 of 1, slowing
    // down as it gets close.
    l->SetText(std::to_string(n + (gap > 1000 ? 100 : gap > 100 ? 10 : 1)));
    return true;
}

void drawPicture(const char* Name) {
    if (TGfxImage* img = form().Images ? form().Images->Image(Name) : nullptr)
        form().MyCanvas->Draw(img, 0, 0, 0, fxOpaque);
}

// The running power-up ends at once: its icon leaves and the fuse goes out.
void removeRunningPowerUp() {
    TForm1& f = form();
    // BonusIcon is used only while BonusIconShown is set. Dropping the flag right after keeps a
    // second call from ending the same icon again.
    if (f.BonusIconShown && f.BonusIcon) f.BonusIcon->Dead();
    f.BonusIconShown = false;
    f.BonusTicksLeft = 0;
    for (int i = 0; i <= 8; ++i)
        if (f.FuseFireOn[i]) play::StopKept(f.FuseFires[i], f.FuseFireOn[i], true);
}

void chooseDifficulty(int Value) {
    // Stored as 0..2; the local high score table counts its columns from 1, so finishGame adds
    // one.
    form().Difficulty = uint8_t(Value);
    SongStop(MenuSong);
    SongPlay(GameSong);
    clickSound();
    LeaveState(gsChooseDifficulty);
    EnterState(gsPlay);
}

// ---- story scenes ----

struct TBeat {
    int Line;
    bool Hunter;  // else the hero speaks
    // Ticks of StateCounter: at A the speaker fades in and the bubble moves to that side, at B the
    // bubble fades in, at C the text appears and the clock stops for the player, at D text, bubble
    // and speaker leave.
    int A, B, C, D;
};
struct TScene {
    std::vector<TBeat> Beats;
    // Must lie after the last beat's D, since the scene ends when the clock equals this tick.
    // EndKind is the argument for EndScene.
    int EndTick;
    int EndKind;
};
// Ticks rise within a beat and from beat to beat, because all beats share one bubble and one text
// line. In scene 1 the hero enters at 30, the bubble at 40, the text waits at 60, all fade from
// 70, and the hunter follows at 110.
const TScene kScenes[6] = {
    {{{0, false, 30, 50, 70, 90},
      {1, true, 130, 150, 160, 200},
      {2, false, 260, 280, 290, 320},
      {3, true, 350, 380, 390, 410},
      {4, false, 440, 450, 470, 480},
      {5, true, 520, 530, 550, 560},
      {6, false, 600, 610, 630, 640}},
     690, 0},
    {{{7, false, 30, 40, 60, 70}, {8, true, 110, 120, 140, 150}, {9, false, 190, 200, 220, 230}}, 270, 1},
    {{{10, false, 30, 40, 60, 70},
      {11, true, 110, 120, 140, 150},
      {12, false, 190, 200, 220, 230},
      {13, true, 280, 290, 310, 320},
      {14, false, 360, 370, 390, 400}},
     440, 1},
    {{{15, true, 30, 40, 60, 70},
      {16, false, 110, 120, 140, 150},
      {17, true, 190, 200, 220, 230},
      {18, false, 270, 280, 300, 310}},
     350, 1},
    {{{19, false, 30, 40, 60, 70},
      {20, true, 110, 120, 140, 150},
      {21, false, 190, 200, 220, 230},
      {22, true, 280, 290, 310, 320},
      {23, false, 360, 370, 390, 400}},
     440, 1},
    {{{24, false, 30, 40, 60, 70}, {25, true, 110, 120, 140, 150}, {26, false, 190, 200, 220, 230}}, 270, 2},
};

// Hunter and hero are separate classes, so a generic function is called with whichever one speaks.
// A figure that is not there is passed over.
template <class F>
void withSpeaker(bool Hunter, F Fn) {
    if (Hunter) {
        if (form().Hunter) Fn(*form().Hunter);
    } else if (form().Hero) {
        Fn(*form().Hero);
    }
}

const char* const kFireworks[7] = {"GoldExp.pss",   "RedExp.pss",   "GreenExp.pss",  "BlueExp.pss",
                                   "YellowExp.pss", "BrownExp.pss", "MagentaExp.pss"};
// Where the fireworks burst: a burst reaches about 60 pixels around its centre.
constexpr int kSkyLeft = 70, kSkyRight = 730, kSkyTop = 160, kSkyBottom = 250;

}  // namespace

// ---- play ----

void PlayStart() {
    TForm1& f = form();
    GameState = gsPlay;
    setCursorVisible(false);
    BuildLevel();
    f.LevelEffectCount = 0;
    const TPoint2 falls[5] = {{310, 140}, {290, 140}, {330, 140}, {270, 140}, {350, 150}};
    for (int i = 0; i < 5; ++i) {
        f.LevelEffects[i] = ParticleManager ? ParticleManager->Spawn("Waterfall.pss", falls[i]) : TParticleHandle{};
        if (TXParticleSystem* s = f.LevelEffects[i].Get()) s->Name = "waterfall";
    }
    // GameOverShow stops this timer, so each new stage has to start it again.
    f.Timer1.SetEnabled(true);
    f.LevelEffectCount = 5;
    // Both branches enter a state on top of the stage just built. After an opening scene,
    // EndScene(0) goes on to gsLevelStart, so the title is not skipped.
    if (f.SceneBeforeLevel) {
        f.SceneIndex = f.SceneBeforeIndex;
        EnterState(gsSpeech);
    } else {
        EnterState(gsLevelStart);
    }
}

void PlayProcess() {
    TForm1& f = form();
    // The frame comes first, so a flag raised while it runs is acted on in the same tick.
    RenderStateFrame(false);
    // Of the changes that match in one tick only the last is made, so that one
    // state is entered and no earlier screen is left behind.
    int change = 0;
    if (hit(vkEsc)) change = 1;
    if (hit(vkF1) || hit(vkP)) change = 2;
    if (f.LifeLost) change = 3;
    // Later tests win: with LifeLost and LastLifeLost both set, the change is 4 and the game ends
    // instead of handing out a new ball.
    if (f.LastLifeLost) change = 4;
    if (f.LevelCleared) change = 5;
    switch (change) {
        case 1:
            clickSound();
            EnterState(gsExitToMenu);
            break;
        case 2:
            clickSound();
            EnterState(gsPause);
            break;
        case 3:
            EnterState(gsLostLife);
            break;
        case 4:
            SetScore(f.Points);
            EnterState(gsGameOver);
            break;
        case 5:
            // Stored before the state changes, because the next screen counts up to GetScore and
            // the next stage takes its points from it.
            SetScore(f.Points);
            EnterState(gsStageComplete);
            break;
        default:
            break;
    }
}

void PlayFinish() {
    TForm1& f = form();
    TSpriteEngine* e = f.SpriteEngine.get();
    // The count is taken once and the indexes are used throughout the loop, which relies on Dead
    // leaving the engine's list in place until the engine's own Dead call below.
    const int count = e->Count();
    for (int i = 0; i < count; ++i) {
        TSprite* s = e->Items(i);
        // The cursor outlives the stage. Balls are left to the loop over Balls, which must run
        // before that array and BallCount are cleared.
        if (s->Name != "cursor" && s->Name != "ball") s->Dead();
    }
    f.Bat = nullptr;
    for (int i = play::BallsInPlay() - 1; i >= 0; --i)
        if (f.Balls[i]) f.Balls[i]->Dead();
    f.Balls.Fill(nullptr);
    f.BallCount = 0;
    for (int i = 0; i < f.LevelEffectCount && i <= 5; ++i)
        if (TXParticleSystem* s = f.LevelEffects[i].Get()) s->Stop(true);
    for (int i = 0; i <= 8; ++i)
        if (f.FuseFireOn[i]) play::StopKept(f.FuseFires[i], f.FuseFireOn[i], true);
    e->Dead();
    // Nothing of the stage is left to point at.
    f.LevelEffectCount = 0;
    // Show and process functions test these pointers for null before use, so clearing them is what
    // keeps a later state from touching a sprite of the old stage.
    f.BonusIcon = nullptr;
    f.BonusIconShown = false;
    f.Leaves.Fill(nullptr);
    f.LevelTitle = nullptr;
    f.Hunter = nullptr;
    f.Hero = nullptr;
    f.SpeechCloud = nullptr;
    f.PressKeySprite = nullptr;
    f.KeyImage = nullptr;
    f.Cage = nullptr;
}

// ---- pause and the exit question ----

void PauseShow() {
    GameState = gsPause;
    setCursorVisible(true);
}

void PauseProcess() {
    RenderStateFrame(true);
    if (hit(vkF1) || hit(vkP)) {
        clickSound();
        LeaveState(gsPause);
        setCursorVisible(false);
        // Set directly and not through EnterState, which would build the stage again and lose the
        // one that was paused.
        GameState = gsPlay;
    }
}

void PauseHide() { setCursorVisible(false); }

void ExitToMenuShow() {
    GameState = gsExitToMenu;
    setCursorVisible(true);
    showScreen("scr_exittomm");
}

void ExitToMenuProcess() {
    if (hit(vkEsc)) ExitToMenuNoClick(nullptr);
    RenderStateFrame(true);
}

void ExitToMenuHide() { hideScreen("scr_exittomm"); }

// The stage is not left here; it stays behind the score screens until finishGame takes it down.
void ExitToMenuYesClick(TGuiControl*) {
    SongStop(GameSong);
    SongPlay(MenuSong);
    clickSound();
    LeaveState(gsExitToMenu);
    EnterState(gsYourScore);
}

void ExitToMenuNoClick(TGuiControl*) {
    clickSound();
    setCursorVisible(false);
    LeaveState(gsExitToMenu);
    // The stage is still standing, so play resumes where it stopped, without EnterState.
    GameState = gsPlay;
}

// ---- stage title, life lost, game over ----

void LevelStartShow() {
    TForm1& f = form();
    GameState = gsLevelStart;
    f.LevelTitle = new TLevelTitle(f.SpriteEngine.get(), -100, 310);
    f.StateCounter = 0;
    if (f.Bat && f.Bat->Face) f.Bat->Face->Visible = true;
}

void LevelStartProcess() { RenderStateFrame(false); }

void LevelStartHide() {
    TForm1& f = form();
    Sound("startlevel");
    if (f.LevelTitle) f.LevelTitle->Dead();
    f.LevelTitle = nullptr;
}

void LostLifeShow() {
    TForm1& f = form();
    removeRunningPowerUp();
    if (f.Bat && f.Bat->Face) f.Bat->Face->Show("m_ches", 5);
    GameState = gsLostLife;
    f.StateCounter = 0;
}

void LostLifeProcess() {
    TForm1& f = form();
    RenderStateFrame(false);
    ++f.StateCounter;
    // The face shows the loss for 100 ticks, then changes while the bat goes back. The state ends
    // only once the bat stands at 440, the X at which BuildLevel places it and which the new ball
    // at 480 is matched to.
    if (f.StateCounter == 100 && f.Bat && f.Bat->Face) f.Bat->Face->SetImageName("m_run");
    if (f.StateCounter > 100 && f.Bat && f.Bat->X == 440) {
        if (ParticleManager) ParticleManager->Spawn("GetLife.pss", TPoint2{80, 370});
        Sound("lostlife");
        --f.Lives;
        f.Bat->SetKind(0);
        f.BananasMode = false;
        f.ThrowDelay = 0;
        // The new ball sits on the bat (Y 518, as at the start of a stage): made 8 pixels
        // lower, a ball fired in its first frame started inside the bat and never left it.
        f.Balls[0] = new TBall(f.SpriteEngine.get(), 0, 480, 518, false, false);
        f.Balls[0]->Held = true;
        // Must be cleared before play resumes, or the next PlayProcess would enter gsLostLife
        // again and take another life.
        f.LifeLost = false;
        LeaveState(gsLostLife);
        GameState = gsPlay;
    }
}

void LostLifeHide() {}

void GameOverShow() {
    TForm1& f = form();
    f.StateCounter = 0;
    GameState = gsGameOver;
    f.Lives = 0;  // the last ball was the last life: the panel shows none left
    if (f.Bat && f.Bat->Face) f.Bat->Face->Show("m_stay", 0);
    SongStop(GameSong);
    SongPlay(ScoreSong);
    Sound("gameover");
    f.Timer1.SetEnabled(false);
    removeRunningPowerUp();
}

void GameOverProcess() {
    TForm1& f = form();
    // Tested before the counter is raised, so the screen comes up in tick 61. The check for 350
    // follows the increment and moves on in tick 350.
    if (f.StateCounter == 60) showScreen("scr_gameover");
    RenderStateFrame(true);
    ++f.StateCounter;
    if (f.StateCounter == 350) {
        LeaveState(gsGameOver);
        EnterState(gsYourScore);
    }
}

void GameOverHide() { hideScreen("scr_gameover"); }

// ---- stage complete ----

void StageCompleteShow() {
    TForm1& f = form();
    GameState = gsStageComplete;
    Sound("stagecomplete");
    f.StateCounter = 0;
    removeRunningPowerUp();
    for (int i = 0; i < play::BallsInPlay(); ++i) {
        TBall* b = f.Balls[i];
        if (!b) continue;
        if (b->Shadow) b->Shadow->Visible = false;
        b->Visible = false;
        // The trail fades out; the ball forgets it once the manager drops it.
        if (b->TrailOn)
            if (TXParticleSystem* s = b->Trail.Get()) s->Stop(false);
    }
    // countUp continues from whatever the label shows, so the text left by the previous stage has
    // to be reset.
    setLabelText("sc_score", "0");
    if (f.Bat) {
        if (f.Bat->Face) f.Bat->Face->Show("m_finish", 7);
        if (f.Bat->Body) f.Bat->Body->Visible = false;
        if (f.Bat->Shadow) f.Bat->Shadow->Visible = false;
    }
}

void StageCompleteProcess() {
    TForm1& f = form();
    // Stages with a cage get 200 more ticks, in which the key flies off at 90. The screen then
    // appears at 350 instead of 150, and counting begins after 500 instead of 300.
    const int extra = f.CageLevel ? 200 : 0;
    if (f.StateCounter == 90 && f.CageLevel && f.KeyImage) f.KeyImage->Fly();
    if (f.StateCounter == extra + 150) {
        showScreen("scr_stagecomplete");
        setCursorVisible(true);
    }
    bool reached = false;
    if (f.StateCounter > extra + 300) reached = !countUp("sc_score");
    // The counter stops rising at the score plus these offsets, summed in 64 bits so that a large
    // score cannot overflow. A score of 1000 without a cage holds it at 1300, still past the point
    // where counting starts.
    if (int64_t(f.StateCounter) < int64_t(GetScore()) + extra + 300) ++f.StateCounter;
    RenderStateFrame(true);
    // With a score of 0 the counter never gets past extra + 300, so countUp is not called and
    // reached stays false; the second test brings up the button.
    if (reached || GetScore() == 0) setVisible("b_stagecomplete_next", true);
}

void StageCompleteHide() {
    setVisible("b_stagecomplete_next", false);
    hideScreen("scr_stagecomplete");
}

void StageCompleteNextClick(TGuiControl*) {
    TForm1& f = form();
    LeaveState(gsStageComplete);
    // When a scene follows, the finished stage is kept as its setting, and EndScene later leaves
    // play and raises Level. Otherwise that is done here.
    if (f.SceneAfterLevel) {
        f.SceneIndex = f.SceneAfterIndex;
        EnterState(gsSpeech);
    } else {
        LeaveState(gsPlay);
        // Raised between leaving and entering, because BuildLevel reads Level to choose the file
        // and the table row.
        ++f.Level;
        EnterState(gsPlay);
    }
}

// ---- difficulty choice ----

void ChooseDifficultyShow() {
    GameState = gsChooseDifficulty;
    showScreen("scr_choosedif");
}

void ChooseDifficultyProcess() {
    if (hit(vkEsc)) ChooseDifficultyBackClick(nullptr);
    drawPicture("back");
    RenderStateFrame(true);
}

void ChooseDifficultyHide() { hideScreen("scr_choosedif"); }

void ChooseDifficultyBackClick(TGuiControl*) {
    clickSound();
    LeaveState(gsChooseDifficulty);
    EnterState(gsMainMenu);
}

void EasyClick(TGuiControl*) { chooseDifficulty(0); }
void MediumClick(TGuiControl*) { chooseDifficulty(1); }
void HardClick(TGuiControl*) { chooseDifficulty(2); }

// ---- story scenes ----

void SpeechShow() {
    TForm1& f = form();
    TSpriteEngine* e = f.SpriteEngine.get();
    GameState = gsSpeech;
    f.StateCounter = 0;
    setCursorVisible(true);
    f.Hunter = new THunter(e, 200, 309);
    f.Hunter->FadingIn = false;
    f.Hunter->FadingOut = true;
    f.Hero = new TKibbet(e, 440, 320);
    f.Hero->FadingIn = false;
    f.Hero->FadingOut = true;
    f.SpeechCloud = new TCloud(e, 200, 100);
    f.SpeechCloud->Place(0);
    f.PressKeySprite = new TPressAnyKey(e, 200, 300);
    f.PressKeySprite->Place(0);
    f.PressKeySprite->Visible = false;
    f.SpeechTextShown = false;
    f.SpeechWaiting = false;
    showScreen("scr_speech");
    setVisible("b_speech_skip", false);
    setVisible("b_speech_next", false);
    // SetSpeechButtons(2) changes the caption to "Start" and the button outlives the scene, so
    // each scene sets it back.
    if (auto* next = dynamic_cast<TGuiButton*>(control("b_speech_next"))) next->Caption = "Next";
}

void SpeechProcess() {
    TForm1& f = form();
    // The scene clock stands still while a line waits for the player. Any key then works as Next,
    // except Esc, which skips the scene.
    if (!f.SpeechWaiting) {
        ++f.StateCounter;
    } else {
        for (int code = 0; code <= 255; ++code) {
            if (!f.KeyHit[code]) continue;
            if (code == vkEsc)
                SpeechSkipClick(nullptr);
            else
                SpeechNextClick(nullptr);
        }
    }
    RenderStateFrame(true);
    RunScene();
}

void SpeechHide() {
    TForm1& f = form();
    if (f.Hero) f.Hero->Dead();
    if (f.Hunter) f.Hunter->Dead();
    if (f.SpeechCloud) f.SpeechCloud->Dead();
    f.Hero = nullptr;
    f.Hunter = nullptr;
    f.SpeechCloud = nullptr;
    setCursorVisible(false);
    hideScreen("scr_speech");
}

void SpeechSkipClick(TGuiControl*) {
    const int scene = form().SceneIndex;
    // Repeats the EndKind column of kScenes: scene 0 gives 0, scene 5 gives 2, the others 1. A
    // change to the table has to be made here too.
    const int kind = scene == 0 ? 0 : scene == 5 ? 2 : 1;
    SetSpeechButtons(0);
    EndScene(kind);
}

void SpeechNextClick(TGuiControl*) {
    TForm1& f = form();
    // One waiting line takes one answer: the first call clears the flag, so further keys in the
    // same tick do not push the clock on.
    if (!f.SpeechWaiting) return;
    f.SpeechWaiting = false;
    // Moves the clock off tick C, for instance from 60 to 61. If it stayed, RunScene would match C
    // again and put the scene back into waiting.
    ++f.StateCounter;
}

// Mode 0 hides both buttons, 1 offers Skip and Next, and 2 leaves only Next, now captioned
// "Start", for the last line.
void SetSpeechButtons(int Mode) {
    switch (Mode) {
        case 0:
            setVisible("b_speech_skip", false);
            setVisible("b_speech_next", false);
            break;
        case 1:
            setVisible("b_speech_skip", true);
            setVisible("b_speech_next", true);
            break;
        case 2:
            setVisible("b_speech_skip", false);
            setVisible("b_speech_next", true);
            if (auto* next = dynamic_cast<TGuiButton*>(control("b_speech_next"))) next->Caption = "Start";
            break;
        default:
            break;
    }
}

void RunScene() {
    TForm1& f = form();
    if (f.SceneIndex < 0 || f.SceneIndex > 5) return;
    const TScene& scene = kScenes[f.SceneIndex];
    const int t = f.StateCounter;
    // Each step fires on an exact tick, which works because the clock advances by one at a time
    // and no tick is passed over.
    for (std::size_t i = 0; i < scene.Beats.size(); ++i) {
        const TBeat& b = scene.Beats[i];
        const bool first = i == 0, last = i + 1 == scene.Beats.size();
        const int side = b.Hunter ? 1 : 0;
        if (t == b.A) {
            withSpeaker(b.Hunter, [](auto& s) { s.StartFadeIn(); });
            if (f.SpeechCloud) f.SpeechCloud->Place(side);
            if (f.PressKeySprite) f.PressKeySprite->Place(side);
            f.SpeechLine = b.Line;
        }
        if (t == b.B && f.SpeechCloud) f.SpeechCloud->StartFadeIn();
        // Runs again on every tick while the clock waits at C, so what is done here must bear
        // repeating.
        if (t == b.C) {
            f.SpeechTextShown = true;
            f.SpeechWaiting = true;
            if (first) SetSpeechButtons(1);
            if (last) SetSpeechButtons(2);
        }
        if (t == b.D) {
            f.SpeechTextShown = false;
            if (f.SpeechCloud) f.SpeechCloud->StartFadeOut();
            withSpeaker(b.Hunter, [](auto& s) { s.StartFadeOut(); });
            if (last) SetSpeechButtons(0);
        }
    }
    if (t == scene.EndTick) EndScene(scene.EndKind);
}

void EndScene(int Kind) {
    TForm1& f = form();
    switch (Kind) {
        // The stage was already built by PlayStart before its opening scene, so only the speech is
        // left and the title follows.
        case 0:
            LeaveState(gsSpeech);
            EnterState(gsLevelStart);
            break;
        case 1:
            // The speech screen goes as well, so that it cannot cover later screens.
            hideScreen("scr_speech");
            // The speech figures go with the other sprites in PlayFinish. Level is raised only
            // afterwards, so that the next PlayStart builds the following stage.
            LeaveState(gsPlay);
            ++f.Level;
            EnterState(gsPlay);
            break;
        case 2:
            hideScreen("scr_speech");
            // After stage 25 this gives 26, for which StageRow returns the empty row and
            // LevelFileName an empty name. No stage is built from it, as the end screen follows.
            ++f.Level;
            EnterState(gsEndGame);
            break;
        default:
            break;
    }
}

// ---- the end of a game ----

void EndGameShow() {
    TForm1& f = form();
    GameState = gsEndGame;
    f.StateCounter = 0;
    // From now on placeScoreScreen puts the score screens at 225 instead of 304.
    f.GameFinished = true;
}

void EndGameProcess() {
    TForm1& f = form();
    ++f.StateCounter;
    if (f.StateCounter % 20 == 0) {
        const int r = Random(7);
        // The draws over the whole screen, scaled into the evening sky of "endgame":
        // below its banner, above the friends' faces and clear of the screen's sides.
        const int x = kSkyLeft + Random(800) * (kSkyRight - kSkyLeft) / 800;
        // Multiplying before dividing matters in whole numbers: a draw of 300 gives 160 + 300 * 90
        // / 600 = 205, whereas 300 / 600 alone would be 0.
        const int y = kSkyTop + Random(600) * (kSkyBottom - kSkyTop) / 600;
        if (ParticleManager)
            if (TXParticleSystem* s = ParticleManager->Spawn(kFireworks[r], TPoint2{float(x), float(y)}).Get())
                s->Name = "salut";
    }
    if (f.StateCounter == 400) EnterState(gsYourScore);
    drawPicture("endgame");
    RenderStateFrame(true);
}

void EndGameHide() { hideScreen("scr_mainmenu"); }

// ---- score screens ----

void YourScoreShow() {
    TForm1& f = form();
    GameState = gsYourScore;
    setCursorVisible(true);
    f.StateCounter = 0;
    setLabelText("yourscore", "0");
    setVisible("b_yourscore_next", false);
    showScreen("scr_yourscoreis");
    placeScoreScreen("scr_yourscoreis");
}

void YourScoreProcess() {
    TForm1& f = form();
    if (hit(vkEnter) && f.StateCounter > 100) YourScoreNextClick(nullptr);
    bool reached = false;
    // Counting waits 40 ticks, and both Enter and the Next button wait until after 100, so a key
    // still held from play does not close the screen at once.
    if (f.StateCounter > 40) reached = !countUp("yourscore");
    if (f.StateCounter > 100 && reached) setVisible("b_yourscore_next", true);
    // The limit is at least 120 even for a score of 0, so the counter always gets past the 100
    // that the button needs.
    if (int64_t(f.StateCounter) < int64_t(GetScore()) + 120) ++f.StateCounter;
    RenderStateFrame(true);
}

void YourScoreHide() { hideScreen("scr_yourscoreis"); }

void YourScoreNextClick(TGuiControl*) {
    clickSound();
    LeaveState(gsYourScore);
    EnterState(gsYourCountry);
}

namespace {
TGuiEdit* countryEdit() { return dynamic_cast<TGuiEdit*>(control("e_ycountry")); }

std::string trimBlanks(const std::string& S) {
    const std::size_t a = S.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    // Only spaces are cut: "  UK " has its first letter at 2 and its last at 3, so two characters
    // are taken.
    return S.substr(a, S.find_last_not_of(' ') - a + 1);
}
}  // namespace

void YourCountryShow() {
    GameState = gsYourCountry;
    showScreen("scr_ycountry");
    TGuiEdit* edit = countryEdit();
    if (edit) edit->SetText(PlayerCountry);
    if (TGuiControl* next = control("b_ycountry_next")) {
        // Starts disabled; YourCountryProcess enables it in each tick where the text holds more
        // than spaces.
        next->SetEnabled(false);
        next->SetVisible(true);
    }
    if (edit) edit->SetFocus();
    placeScoreScreen("scr_ycountry");
}

void YourCountryProcess() {
    TGuiEdit* edit = countryEdit();
    const bool typed = edit && !trimBlanks(edit->Text).empty();
    if (TGuiControl* next = control("b_ycountry_next")) next->SetEnabled(typed);
    if (hit(vkEnter) && typed) YourCountryNextClick(nullptr);
    RenderStateFrame(true);
}

void YourCountryHide() {
    // Saved on leaving, whichever way that happens, and with its blanks as typed; trimming only
    // decides whether Next is allowed.
    if (TGuiEdit* edit = countryEdit()) PlayerCountry = edit->Text;
    hideScreen("scr_ycountry");
}

void YourCountryNextClick(TGuiControl*) {
    clickSound();
    LeaveState(gsYourCountry);
    EnterState(gsSendScore);
}

void SendScoreShow() {
    GameState = gsSendScore;
    showScreen("scr_sendscore");
    placeScoreScreen("scr_sendscore");
}

void SendScoreProcess() {
    if (hit(vkEsc)) SendScoreNoClick(nullptr);
    RenderStateFrame(true);
}

void SendScoreHide() { hideScreen("scr_sendscore"); }

bool EnterLocalHighScore(int32_t Score, int Difficulty, const std::string& Name) {
    if (Difficulty < 1 || Difficulty > 3) return false;
    auto& t = form().HighScores;
    int p = 0;
    // Finds the highest of rows 1 to 10 that the score equals or beats, so a tie goes above the
    // older entry. A score that cannot be read counts as 1000 in row 1 down to 100 in row 10.
    for (int r = 1; r <= 10 && !p; ++r)
        if (textToInt(t[r].Score[Difficulty], 1100 - 100 * r) <= Score) p = r;
    if (!p) return false;
    // Moves rows down from the bottom so that none is overwritten before it is copied; the old row
    // 10 drops out. For p = 8, row 9 goes to 10, then 8 to 9. For p = 10 nothing moves.
    for (int r = 9; r >= p; --r) {
        t[r + 1].Name[Difficulty] = t[r].Name[Difficulty];
        t[r + 1].Score[Difficulty] = t[r].Score[Difficulty];
    }
    t[p].Name[Difficulty] = Name;
    t[p].Score[Difficulty] = std::to_string(Score);
    return true;
}

namespace {
// Both answers end the game: the stage goes, the score enters the local table.
void finishGame() {
    TForm1& f = form();
    SongStop(ScoreSong);
    SongStop(GameSong);  // still playing after the last stage
    SongPlay(MenuSong);
    clickSound();
    LeaveState(gsSendScore);
    // The stage has stood behind the score screens since the game ended, and is taken down here.
    LeaveState(gsPlay);
    if (EnterLocalHighScore(GetScore(), f.Difficulty + 1, PlayerName)) {
        SaveConfigReported();  // the new entry outlives a killed run
        HighScoreView = f.Difficulty;
        EnterState(gsHighScore);
    } else {
        EnterState(gsMainMenu);
    }
}
}  // namespace

void SendScoreYesClick(TGuiControl*) {
    // The local entry is made first, so it does not depend on how the online submission turns out.
    finishGame();
    SubmitScoreOnline();
}

void SendScoreNoClick(TGuiControl*) { finishGame(); }
