/*
 * Runs the menu screens as states: a Show function records its state in GameState and brings up a
 * layout screen, a Process function handles one tick and draws it, and a Hide function takes the
 * screen down and on some screens commits its choices. Click handlers switch state through Go or
 * Navigate, and Esc usually calls the handler of the Back or No button. Controls are looked up by
 * layout name at each use, and a null result is skipped. Player, volume, key and score view
 * settings are shared globals, so a handler sets them before the next Show function reads them.
 */
#include "MenuStates.h"

#include "LayoutControls.h"
#include "Online.h"
#include "Scenery.h"
#include "ScoreStore.h"
#include "Settings.h"
#include "Share.h"
#include "Shell.h"
#include "Sound.h"
#include "States.h"
#include "Unit1.h"

namespace {

// Gives null when the named control is not a T, so callers test the result instead of assuming the
// layout's type.
template <class T = TGuiControl>
T* Find(const char* Name) {
    return dynamic_cast<T*>(FindLayoutControl(Name));
}

void ShowScreen(const char* Name) {
    if (TGuiControl* s = Find(Name)) {
        s->SetVisible(true);
        s->BringToFront();
    }
}

void HideScreen(const char* Name) {
    if (TGuiControl* s = Find(Name)) {
        s->SetVisible(false);
        s->SendToBack();
    }
}

void Check() {
    if (Form1) Form1->PlaySound("check");
}

bool EscHit() { return Form1 && Form1->KeyHit[27]; }

// The frame of a menu tick: the background picture first, then the device's
// render, the GUI tick and the flip.
void MenuFrame() {
    if (Form1 && Form1->Images)
        if (TGfxImage* back = Form1->Images->Image("back")) Form1->MyCanvas->Draw(back, 0, 0, 0, fxOpaque);
    RenderStateFrame(true);
}

// Leaving comes first because a Hide function may settle values the next screen shows:
// ChangePlayerHide sets PlayerName, which MainMenuShow puts in its greeting.
void Go(uint8_t From, uint8_t To) {
    LeaveState(From);
    EnterState(To);
}

// A navigation button: the click, then the state change.
void Navigate(uint8_t From, uint8_t To) {
    Check();
    Go(From, To);
}

void SetEnabled(const char* Name, bool Value) {
    if (TGuiControl* c = Find(Name)) c->SetEnabled(Value);
}

// The same pattern goes to all three button states, so the picture shows the setting and does not
// change while the button is clicked or disabled.
void SetGlyphs(const char* Name, int32_t Pattern) {
    if (TGuiButton* b = Find<TGuiButton>(Name)) {
        b->NormalGlyph = Pattern;
        b->ClickedGlyph = Pattern;
        b->DisabledGlyph = Pattern;
    }
}

void SetLabel(const std::string& Name, const std::string& Text) {
    if (TGuiLabel* l = Find<TGuiLabel>(Name.c_str())) l->SetText(Text);
}

// Strips spaces only, not tabs: for " Al " the first kept position is 1 and the last is 2, giving
// "Al". Text of spaces alone must return early, since substr would throw on npos.
std::string TrimBlanks(const std::string& S) {
    std::size_t b = S.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return S.substr(b, S.find_last_not_of(' ') - b + 1);
}

// A missing edit reads as an empty name, which callers treat like a blank one.
std::string EditName(const char* Edit) {
    TGuiEdit* e = Find<TGuiEdit>(Edit);
    return e ? TrimBlanks(e->Text) : std::string();
}

void ClearAndFocus(const char* Edit) {
    if (TGuiEdit* e = Find<TGuiEdit>(Edit)) {
        e->SetText("");
        e->SetFocus();
    }
}

// ---- high scores ----

const uint32_t kTints[3] = {0x2504EA70u, 0x2504EAE0u, 0x25040AEAu};

// Pattern 1 marks the selected tab, 0 the other two.
void TabGlyphs() {
    const char* tabs[3] = {"b_highscore_easy", "b_highscore_medium", "b_highscore_hard"};
    for (int i = 0; i < 3; ++i) SetGlyphs(tabs[i], HighScoreView == i ? 1 : 0);
}

void Tint() {
    // Keeps the index within the three tints; the fill functions use the same limit for their
    // columns.
    if (HighScoreView > 2) return;
    for (const char* n : {"ts_1", "ts_2", "ts_3"})
        if (TGuiControl* c = Find(n)) c->Bkgrnd.SetAllColors(kTints[HighScoreView]);
}

void FillNames() {
    if (!Form1 || HighScoreView > 2) return;
    // Rows run from 1 to 10 and columns from 1 to 3, while HighScoreView counts from 0, so the
    // easy view 0 reads column 1.
    for (int r = 1; r <= 10; ++r) SetLabel("name" + std::to_string(r), Form1->HighScores[r].Name[HighScoreView + 1]);
}

void FillScores() {
    if (!Form1 || HighScoreView > 2) return;
    for (int r = 1; r <= 10; ++r) SetLabel("score" + std::to_string(r), Form1->HighScores[r].Score[HighScoreView + 1]);
}

void ShowTab(uint8_t View) {
    Check();
    // Must be set before the four calls below, which all read it.
    HighScoreView = View;
    TabGlyphs();
    FillNames();
    FillScores();
    Tint();
}

// ---- players ----

// Adds the typed player; false when the name is blank or the list is full.
bool CreateFrom(const char* Edit) {
    const std::string name = EditName(Edit);
    if (name.empty() || PlayerCount < 0 || PlayerCount >= 10 || !Form1) return false;
    // The new player takes the first free slot and becomes current: with 3 players the name goes
    // into slot 3 and the count becomes 4. A name already in the list is accepted again.
    Form1->Players[PlayerCount].Name = name;
    CurrentPlayer = PlayerCount;
    ++PlayerCount;
    PlayerName = name;
    SaveConfigReported();  // a new player outlives a killed run
    return true;
}

// The per-tick rule of the name screens: the create button follows the typed
// name, and Enter creates.
void NameScreenTick(const char* Edit, const char* Button, void (*Create)(TGuiControl*)) {
    const bool named = !EditName(Edit).empty();
    SetEnabled(Button, named);
    // The handler reads the edit again through CreateFrom, so Enter and the button follow the same
    // path. It may change the state, and the frame is still drawn afterwards.
    if (Form1 && Form1->KeyHit[13] && named) Create(nullptr);
    MenuFrame();
}

// ---- options ----

void VolumeButtons(int32_t Volume, const char* Down, const char* Up) {
    SetEnabled(Up, Volume < 250);
    SetEnabled(Down, Volume > 0);
}

// Moves Volume by one step if it has not reached the limit in that direction. From 225, a step of
// 25 gives 250: both buttons are enabled, then Up is disabled. Nothing clamps the sum, so Volume
// has to start on a multiple of the step to land exactly on 0 or 250.
void StepVolume(int32_t& Volume, int32_t Step, const char* Down, const char* Up) {
    const char* end = Step < 0 ? Down : Up;
    if (Step < 0 ? Volume > 0 : Volume < 250) {
        Volume += Step;
        SetEnabled(Down, true);
        SetEnabled(Up, true);
    }
    if (Step < 0 ? Volume <= 0 : Volume >= 250) SetEnabled(end, false);
}

void SetTheta(const char* Gauge, int32_t Value) {
    if (TGuiGauge* g = Find<TGuiGauge>(Gauge)) g->Theta = Value;
}

void MusicStep(int32_t Step) {
    StepVolume(MusicVolume, Step, "b_sound_musicmin", "b_sound_musicmax");
    // All three songs get the volume, so the setting holds whichever of them plays next.
    SongSetMasterVolume(MenuSong, MusicVolume);
    SongSetMasterVolume(GameSong, MusicVolume);
    SongSetMasterVolume(ScoreSong, MusicVolume);
    SetTheta("bar_music", MusicVolume);
    Check();
}

void EffectsStep(int32_t Step) {
    StepVolume(EffectsVolume, Step, "b_sound_fxmin", "b_sound_fxmax");
    SetTheta("bar_fx", EffectsVolume);
    Check();
}

const char* const kBindingEdits[3] = {"spec1", "spec2", "spec3"};

// Loads the fields from Keys. The key code is written as well as the text, because ControlsHide
// copies the codes back into Keys.
void ShowBindings() {
    for (int i = 0; i < 3; ++i)
        if (TGuiEdit* e = Find<TGuiEdit>(kBindingEdits[i])) {
            *e->KeyCode = Keys[i];
            e->SetText(TGuiEdit::KeyName(Keys[i]));
        }
}

}  // namespace

// Removes the current name and keeps the list without gaps. With 3 players and number 1 current,
// slot 2 moves into slot 1, slot 2 is cleared and the index stays, now naming the next player.
// Deleting the last entry moves the index back by one, except that a sole player leaves it at 0.
// An index or count out of range changes nothing.
void DeleteCurrentPlayer() {
    const int32_t c = CurrentPlayer, n = PlayerCount;
    if (!Form1 || n <= 0 || n > 10 || c < 0 || c >= n) return;
    if (c == n - 1) {
        Form1->Players[c].Name.clear();
        if (n > 1) CurrentPlayer = c - 1;
    } else {
        for (int i = c; i < n - 1; ++i) Form1->Players[i].Name = Form1->Players[i + 1].Name;
        Form1->Players[n - 1].Name.clear();
    }
    PlayerCount = n - 1;
    // Read after the count and the index are settled; with no players left the name becomes empty.
    PlayerName = PlayerCount > 0 ? Form1->Players[CurrentPlayer].Name : std::string();
    SaveConfigReported();
}

// ---- name entry (1) ----

void EnterNameShow() {
    GameState = gsEnterName;
    ShowScreen("scr_entername");
    ClearAndFocus("edit_name1");
}
void EnterNameProcess() { NameScreenTick("edit_name1", "b_entername_create", EnterNameCreateClick); }
void EnterNameHide() { HideScreen("scr_entername"); }

// ---- start-up logos (3) ----

void LogosShow() {
    GameState = gsLogos;
    Form1->StateCounter = 0;
    Form1->LogoSprite = new TMenuSprite(Form1->SpriteEngine.get(), "logo_zqk", 400, 280);
}

// Plays two logos on a tick counter, the second following the same fades 232 ticks later. A fade
// in covers ticks 31 to 114, 84 steps of 3 or 252 in all; a fade out covers 191 to 239, 49 steps
// of 5 or 245.
void LogosProcess() {
    TForm1& f = *Form1;
    const int32_t c = f.StateCounter;
    TMenuSprite* s = f.LogoSprite;
    if (s) {
        if ((c > 30 && c < 115) || (c > 262 && c < 347)) s->SetAlpha(s->Alpha + 3);
        if ((c > 190 && c < 240) || (c > 422 && c < 472)) s->SetAlpha(s->Alpha - 5);
    }
    // The swap falls between the first fade out and the second fade in, so no alpha step touches
    // the retired sprite.
    if (c == 241) {
        if (s) s->Dead();
        f.LogoSprite = new TMenuSprite(f.SpriteEngine.get(), "logo", 400, 280);
    }
    ++f.StateCounter;
    RenderStateFrame(false);
    // Tested after the increment, so the state ends in the tick that began with the counter at
    // 484.
    if (f.StateCounter >= 485) {
        LeaveState(gsLogos);
        if (PlayerCount > 0) {
            EnterState(gsMainMenu);
        } else {
            EnterState(gsEnterName);
            // This path skips the main menu state, so no MainMenuHide takes that screen down.
            HideScreen("scr_mainmenu");
        }
    }
}

void LogosHide() {
    if (Form1->LogoSprite) Form1->LogoSprite->Dead();
    // Cleared so that later code cannot reach the sprite just marked dead.
    Form1->LogoSprite = nullptr;
}

// ---- main menu (4) ----

void MainMenuShow() {
    GameState = gsMainMenu;
    ShowScreen("scr_mainmenu");
    // Rebuilt on each entry, so a player changed, created or deleted meanwhile is greeted by the
    // right name.
    SetLabel("hello", "Hello, " + PlayerName + "!");
}
void MainMenuProcess() {
    if (EscHit()) ExitClick(nullptr);
    RenderStateFrame(true);
}
void MainMenuHide() { HideScreen("scr_mainmenu"); }

// ---- help (6) ----

namespace {
// Pages count from 0 and picture names from 1, so HelpPage 0 shows "scr_help1". The key labels
// belong to HelpPage 1 and are hidden on the others.
void ShowHelpPage() {
    TGuiForm* s = Find<TGuiForm>("scr_help");
    if (!s || !Form1->Images) return;
    s->ImageIndex = Form1->Images->IndexOfName("scr_help" + std::to_string(Form1->HelpPage + 1));
    // The controls page names the keys bound now.
    const char* const keyLabels[3] = {"l_help_right", "l_help_left", "l_help_fire"};
    for (int i = 0; i < 3; ++i)
        if (TGuiLabel* l = Find<TGuiLabel>(keyLabels[i])) {
            l->SetText(TGuiEdit::KeyName(Keys[i]));
            l->Visible = Form1->HelpPage == 1;
        }
}
}  // namespace

void HelpShow() {
    Form1->HelpPage = 0;
    // The highest page index, not the count: pages 0 to 4 make five.
    Form1->HelpPageMax = 4;
    GameState = gsHelp;
    ShowHelpPage();
    ShowScreen("scr_help");
}
void HelpProcess() {
    if (EscHit()) HelpBackClick(nullptr);
    MenuFrame();
}
void HelpHide() { HideScreen("scr_help"); }

// ---- options (7) ----

void OptionsShow() {
    GameState = gsOptions;
    ShowScreen("scr_options");
}
void OptionsProcess() {
    if (EscHit()) OptionsBackClick(nullptr);
    MenuFrame();
}
void OptionsHide() {
    HideScreen("scr_options");
    // The sound, graphics and controls screens do not save on leaving; they return to the options
    // screen, and leaving that one runs the save.
    SaveConfigReported();
}

// ---- high scores (8) and the clear question (9) ----

void HighScoreShow() {
    GameState = gsHighScore;
    ShowScreen("scr_highscore");
    TabGlyphs();
    Tint();
    for (int r = 1; r <= 10; ++r) SetLabel("n" + std::to_string(r), std::to_string(r));
    FillNames();
    FillScores();
}
void HighScoreProcess() {
    if (EscHit()) HighScoreBackClick(nullptr);
    MenuFrame();
}
void HighScoreHide() { HideScreen("scr_highscore"); }

void ClearScoresShow() {
    GameState = gsClearScores;
    ShowScreen("scr_clear");
}
void ClearScoresProcess() {
    if (EscHit()) ClearNoClick(nullptr);
    MenuFrame();
}
void ClearScoresHide() { HideScreen("scr_clear"); }

// ---- exit question (10) ----

void ExitGameShow() {
    GameState = gsExitGame;
    ShowScreen("scr_exitgame");
}
void ExitGameProcess() {
    if (EscHit()) ExitNoClick(nullptr);
    MenuFrame();
}
void ExitGameHide() { HideScreen("scr_exitgame"); }

// ---- players (18, 19, 20) ----

void CreatePlayerShow() {
    GameState = gsCreatePlayer;
    ShowScreen("scr_create");
    ClearAndFocus("edit_name");
}
void CreatePlayerProcess() {
    if (EscHit()) Go(gsCreatePlayer, gsChangePlayer);
    NameScreenTick("edit_name", "b_create_create", CreatePlayerClick);
}
void CreatePlayerHide() { HideScreen("scr_create"); }

void ChangePlayerShow() {
    GameState = gsChangePlayer;
    ShowScreen("scr_change");
    if (TGuiListBox* l = Find<TGuiListBox>("players")) {
        l->Items.clear();
        for (int i = 0; i < PlayerCount && i < 10; ++i) l->Items.push_back(Form1->Players[i].Name);
        // Set after the list is filled. ChangePlayerHide reads this row back, so a player just
        // created stays current unless another row is picked.
        l->ItemIndex = CurrentPlayer;
    }
    SetEnabled("b_change_back", PlayerCount > 0);
    SetEnabled("b_change_delete", PlayerCount > 0);
    SetEnabled("b_change_create", PlayerCount != 10);
}
void ChangePlayerProcess() {
    // With no players Esc does nothing, matching the disabled back button, so the main menu is not
    // reached without a player.
    if (EscHit() && PlayerCount > 0) ChangeBackClick(nullptr);
    MenuFrame();
}
void ChangePlayerHide() {
    HideScreen("scr_change");
    // Only a row of an existing player is taken.
    TGuiListBox* l = Find<TGuiListBox>("players");
    const int32_t i = l ? l->ItemIndex : -1;
    const int32_t before = CurrentPlayer;
    // Runs on the way to the delete question too, so the selected row is the player named and
    // deleted there. A row outside the list falls back to 0: with 3 players, -1 or 3 gives 0.
    CurrentPlayer = (i >= 0 && i < PlayerCount && i < 10) ? i : 0;
    PlayerName = PlayerCount > 0 ? Form1->Players[CurrentPlayer].Name : std::string();
    if (CurrentPlayer != before) SaveConfigReported();
}

void DeletePlayerShow() {
    GameState = gsDeletePlayer;
    SetLabel("delete_name", PlayerName);
    ShowScreen("scr_delete");
}
void DeletePlayerProcess() {
    if (EscHit()) DeleteNoClick(nullptr);
    MenuFrame();
}
void DeletePlayerHide() { HideScreen("scr_delete"); }

// ---- sound (25), graphics (26), controls (27) ----

void SoundShow() {
    GameState = gsSound;
    ShowScreen("scr_sound");
    SetTheta("bar_music", MusicVolume);
    SetTheta("bar_fx", EffectsVolume);
    VolumeButtons(MusicVolume, "b_sound_musicmin", "b_sound_musicmax");
    VolumeButtons(EffectsVolume, "b_sound_fxmin", "b_sound_fxmax");
}
void SoundProcess() {
    if (EscHit()) SoundBackClick(nullptr);
    MenuFrame();
}
void SoundHide() { HideScreen("scr_sound"); }

void GraphicsShow() {
    GameState = gsGraphics;
    ShowScreen("scr_graphics");
    // Glyph 0 stands for on and 1 for off, the reverse of the tab buttons.
    SetGlyphs("b_fullscreen", FullScreen ? 0 : 1);
    SetGlyphs("b_antialias", AntialiasOption ? 0 : 1);
}
void GraphicsProcess() {
    if (EscHit()) GraphicsBackClick(nullptr);
    MenuFrame();
}
void GraphicsHide() { HideScreen("scr_graphics"); }

void ControlsShow() {
    GameState = gsControls;
    ShowScreen("scr_controls");
    ShowBindings();
}
void ControlsProcess() {
    if (EscHit()) ControlsBackClick(nullptr);
    MenuFrame();
}
void ControlsHide() {
    for (int i = 0; i < 3; ++i)
        if (TGuiEdit* e = Find<TGuiEdit>(kBindingEdits[i])) {
            e->Hide();
            e->Show();
            e->EndKeyWait();  // the screen goes: a field still waiting keeps its key
            // Read only after the key wait has ended, so Keys receives the code the field finally
            // holds. New bindings therefore reach Keys when the screen is left.
            Keys[i] = *e->KeyCode;
        }
    HideScreen("scr_controls");
}

// ---- exit promotion (32) ----

void ShareShow() {
    GameState = gsShare;
    // With a usable share screen the timer is started and the state stays up; otherwise the
    // countdown is zeroed and the form closes at once.
    if (ShareScreen && ShareScreen->Ok) {
        Form1->Timer1.Enabled = true;
        return;
    }
    if (ShareScreen) ShareScreen->Countdown = 0;
    Form1->Close();
}
void ShareProcess() {
    if (EscHit()) Form1->Close();
    RenderStateFrame(true);
}
void ShareHide() {}

// ---- buttons ----

void StartGameClick(TGuiControl*) {
    SetScore(0);
    Form1->Level = 1;
    Form1->GameFinished = false;
    Form1->Lives = 3;
    Navigate(gsMainMenu, gsChooseDifficulty);
}
void HighScoreClick(TGuiControl*) {
    Check();
    // Set before Go, because HighScoreShow fills its labels from this view.
    HighScoreView = 0;
    Go(gsMainMenu, gsHighScore);
}
void OptionsClick(TGuiControl*) { Navigate(gsMainMenu, gsOptions); }
void HelpClick(TGuiControl*) { Navigate(gsMainMenu, gsHelp); }
void ExitClick(TGuiControl*) { Navigate(gsMainMenu, gsExitGame); }
void PressHereClick(TGuiControl*) { Navigate(gsMainMenu, gsChangePlayer); }
void LogoClick(TGuiControl*) { OpenLinkFile("website.url"); }
void ExitYesClick(TGuiControl*) { Go(gsExitGame, gsShare); }
void ExitNoClick(TGuiControl*) { Navigate(gsExitGame, gsMainMenu); }
void HelpBackClick(TGuiControl*) { Navigate(gsHelp, gsMainMenu); }
void HelpPreviousClick(TGuiControl*) {
    Check();
    // The page stops at 0 here and at HelpPageMax in HelpNextClick, without wrapping round.
    if (Form1->HelpPage > 0) --Form1->HelpPage;
    ShowHelpPage();
}
void HelpNextClick(TGuiControl*) {
    Check();
    if (Form1->HelpPage < Form1->HelpPageMax) ++Form1->HelpPage;
    ShowHelpPage();
}
void HighScoreBackClick(TGuiControl*) { Navigate(gsHighScore, gsMainMenu); }
void HighScoreClearClick(TGuiControl*) { Navigate(gsHighScore, gsClearScores); }
void HighScoreViewClick(TGuiControl*) {
    Check();
    OpenOnlineTable(HighScoreView);
}
void HighScoreEasyClick(TGuiControl*) { ShowTab(0); }
void HighScoreMediumClick(TGuiControl*) { ShowTab(1); }
void HighScoreHardClick(TGuiControl*) { ShowTab(2); }
void ClearYesClick(TGuiControl*) {
    Check();
    // Done before the state change, so HighScoreShow fills its labels from the reset table.
    ResetHighScores();
    Go(gsClearScores, gsHighScore);
}
void ClearNoClick(TGuiControl*) { Navigate(gsClearScores, gsHighScore); }
void ChangeBackClick(TGuiControl*) { Navigate(gsChangePlayer, gsMainMenu); }
void ChangeDeleteClick(TGuiControl*) { Navigate(gsChangePlayer, gsDeletePlayer); }
void ChangeCreateClick(TGuiControl*) { Navigate(gsChangePlayer, gsCreatePlayer); }
void CreatePlayerClick(TGuiControl*) {
    // A refused name, blank or beyond ten players, leaves the screen open and plays no click.
    if (CreateFrom("edit_name")) Navigate(gsCreatePlayer, gsChangePlayer);
}
void DeleteYesClick(TGuiControl*) {
    Check();
    // Deletes before the change of state, so ChangePlayerShow lists only the remaining players.
    DeleteCurrentPlayer();
    Go(gsDeletePlayer, gsChangePlayer);
}
void DeleteNoClick(TGuiControl*) { Navigate(gsDeletePlayer, gsChangePlayer); }
void EnterNameCreateClick(TGuiControl*) {
    if (CreateFrom("edit_name1")) Navigate(gsEnterName, gsMainMenu);
}
void OptionsBackClick(TGuiControl*) { Navigate(gsOptions, gsMainMenu); }
void OptionsGraphicsClick(TGuiControl*) { Navigate(gsOptions, gsGraphics); }
void OptionsSoundClick(TGuiControl*) { Navigate(gsOptions, gsSound); }
void OptionsControlsClick(TGuiControl*) { Navigate(gsOptions, gsControls); }
void SoundBackClick(TGuiControl*) { Navigate(gsSound, gsOptions); }
void MusicDownClick(TGuiControl*) { MusicStep(-25); }
void MusicUpClick(TGuiControl*) { MusicStep(25); }
void EffectsUpClick(TGuiControl*) { EffectsStep(25); }
void EffectsDownClick(TGuiControl*) { EffectsStep(-25); }
void GraphicsBackClick(TGuiControl*) { Navigate(gsGraphics, gsOptions); }
void FullScreenClick(TGuiControl*) {
    Check();
    TForm1& f = *Form1;
    f.Device->SetWindowed(!f.Device->Windowed());
    // The device is asked again, so the position and the saved option follow the mode it reports
    // rather than the one requested.
    if (f.Device->Windowed()) {
        TPoint screen = ScreenSize();
        // Centres the window: a screen 1920 wide and a form 800 wide give 960 - 400 = 560.
        f.Left = safe_round(double(screen.X) / 2.0 - double(f.Width()) / 2.0);
        f.Top = safe_round(double(screen.Y) / 2.0 - double(f.Height()) / 2.0);
        f.ApplyPosition();
    } else {
        f.Left = 0;
        f.Top = 0;
        WindowOffset = TPoint{0, 0};
    }
    FullScreen = !f.Device->Windowed();
    SetGlyphs("b_fullscreen", FullScreen ? 0 : 1);
}
void AntialiasClick(TGuiControl*) {
    Check();
    Form1->MyCanvas->Antialias = !Form1->MyCanvas->Antialias;
    AntialiasOption = Form1->MyCanvas->Antialias;
    SetGlyphs("b_antialias", AntialiasOption ? 0 : 1);
}
void ControlsBackClick(TGuiControl*) { Navigate(gsControls, gsOptions); }
void ControlsDefaultClick(TGuiControl*) {
    Check();
    for (const char* n : kBindingEdits)
        if (TGuiEdit* e = Find<TGuiEdit>(n)) GiveKeyCodeBack(*e->KeyCode);
    for (int i = 0; i < 3; ++i) Keys[i] = DefaultKeys[i];
    for (int i = 0; i < 3; ++i) TakeKeyCode(DefaultKeys[i]);
    // Without this the fields would keep the old codes, and ControlsHide would copy them over the
    // defaults.
    ShowBindings();
}
void ShareExitClick(TGuiControl*) { Form1->Close(); }

void SubscribeClick(TGuiControl*) { OpenUrl(SubscribeUrl()); }
void TellAFriendClick(TGuiControl*) { OpenUrl(TellAFriendUrl()); }
