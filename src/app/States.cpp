/*
 * Maps a state number to the routines that start, run and end that state, and ties named layout
 * buttons to click handlers. Three tables share the same index, and EnterState, ProcessState and
 * LeaveState differ only in the table they hand to dispatch. Nothing here reads or writes
 * GameState, so callers choose the number and pair leaving with entering themselves. Button
 * binding is a separate step that needs the main form and a loaded layout, because controls are
 * looked up by name.
 */
#include "States.h"

#include "GuiBase.h"
#include "MenuStates.h"
#include "PlayStates.h"
#include "Unit1.h"

namespace {

using TStateRoutine = void (*)();

// The position in the table is the state number, so a row must not be moved or dropped: State 12
// runs PlayStart because it is the thirteenth entry. The null rows hold the places of numbers that
// name no state, and dispatch skips them.
const TStateRoutine kEnterRoutines[33] = {
    ExitToMenuShow,  // 0
    EnterNameShow,  // 1
    nullptr,  // 2
    LogosShow,  // 3
    MainMenuShow,  // 4
    nullptr,  // 5
    HelpShow,  // 6
    OptionsShow,  // 7
    HighScoreShow,  // 8
    ClearScoresShow,  // 9
    ExitGameShow,  // 10
    nullptr,  // 11
    PlayStart,  // 12
    GameOverShow,  // 13
    ChooseDifficultyShow,  // 14
    StageCompleteShow,  // 15
    nullptr,  // 16
    PauseShow,  // 17
    CreatePlayerShow,  // 18
    ChangePlayerShow,  // 19
    DeletePlayerShow,  // 20
    nullptr,  // 21
    YourScoreShow,  // 22
    SendScoreShow,  // 23
    LostLifeShow,  // 24
    SoundShow,  // 25
    GraphicsShow,  // 26
    ControlsShow,  // 27
    LevelStartShow,  // 28
    SpeechShow,  // 29
    EndGameShow,  // 30
    YourCountryShow,  // 31
    ShareShow,  // 32
};
// Must keep the same indexing and the same null rows as the enter table, or a state would start
// with one routine and run with that of another.
const TStateRoutine kProcessRoutines[33] = {
    ExitToMenuProcess,  // 0
    EnterNameProcess,  // 1
    nullptr,  // 2
    LogosProcess,  // 3
    MainMenuProcess,  // 4
    nullptr,  // 5
    HelpProcess,  // 6
    OptionsProcess,  // 7
    HighScoreProcess,  // 8
    ClearScoresProcess,  // 9
    ExitGameProcess,  // 10
    nullptr,  // 11
    PlayProcess,  // 12
    GameOverProcess,  // 13
    ChooseDifficultyProcess,  // 14
    StageCompleteProcess,  // 15
    nullptr,  // 16
    PauseProcess,  // 17
    CreatePlayerProcess,  // 18
    ChangePlayerProcess,  // 19
    DeletePlayerProcess,  // 20
    nullptr,  // 21
    YourScoreProcess,  // 22
    SendScoreProcess,  // 23
    LostLifeProcess,  // 24
    SoundProcess,  // 25
    GraphicsProcess,  // 26
    ControlsProcess,  // 27
    LevelStartProcess,  // 28
    SpeechProcess,  // 29
    EndGameProcess,  // 30
    YourCountryProcess,  // 31
    ShareProcess,  // 32
};
// Same index again. State 12 ends with PlayFinish, the counterpart of PlayStart in the enter
// table.
const TStateRoutine kLeaveRoutines[33] = {
    ExitToMenuHide,  // 0
    EnterNameHide,  // 1
    nullptr,  // 2
    LogosHide,  // 3
    MainMenuHide,  // 4
    nullptr,  // 5
    HelpHide,  // 6
    OptionsHide,  // 7
    HighScoreHide,  // 8
    ClearScoresHide,  // 9
    ExitGameHide,  // 10
    nullptr,  // 11
    PlayFinish,  // 12
    GameOverHide,  // 13
    ChooseDifficultyHide,  // 14
    StageCompleteHide,  // 15
    nullptr,  // 16
    PauseHide,  // 17
    CreatePlayerHide,  // 18
    ChangePlayerHide,  // 19
    DeletePlayerHide,  // 20
    nullptr,  // 21
    YourScoreHide,  // 22
    SendScoreHide,  // 23
    LostLifeHide,  // 24
    SoundHide,  // 25
    GraphicsHide,  // 26
    ControlsHide,  // 27
    LevelStartHide,  // 28
    SpeechHide,  // 29
    EndGameHide,  // 30
    YourCountryHide,  // 31
    ShareHide,  // 32
};

// Name is the lookup key in the layout. Handler is a plain function pointer, so a handler has no
// form instance of its own and gets just the Sender.
struct TButtonBinding {
    const char* Name;
    void (*Handler)(TGuiControl* Sender);
};

// The order has no effect on binding, but it is the order in which MenuButtonName reports the
// names. A new button needs one row here, and the count follows from the array size.
const TButtonBinding kMenuButtons[] = {
    {"b_mainmenu_startgame", StartGameClick},
    {"b_mainmenu_highscore", HighScoreClick},
    {"b_mainmenu_options", OptionsClick},
    {"b_mainmenu_help", HelpClick},
    {"b_mainmenu_exit", ExitClick},
    {"b_mainmenu_presshere", PressHereClick},
    {"b_mainmenu_logo", LogoClick},
    {"b_exit_yes", ExitYesClick},
    {"b_exit_no", ExitNoClick},
    {"b_help_back", HelpBackClick},
    {"b_help_previous", HelpPreviousClick},
    {"b_help_next", HelpNextClick},
    {"b_highscore_back", HighScoreBackClick},
    {"b_highscore_clear", HighScoreClearClick},
    {"b_highscore_view", HighScoreViewClick},
    {"b_highscore_easy", HighScoreEasyClick},
    {"b_highscore_medium", HighScoreMediumClick},
    {"b_highscore_hard", HighScoreHardClick},
    {"b_clear_yes", ClearYesClick},
    {"b_clear_no", ClearNoClick},
    {"b_change_back", ChangeBackClick},
    {"b_change_delete", ChangeDeleteClick},
    {"b_change_create", ChangeCreateClick},
    {"b_create_create", CreatePlayerClick},
    {"b_delete_yes", DeleteYesClick},
    {"b_delete_no", DeleteNoClick},
    {"b_entername_create", EnterNameCreateClick},
    {"b_options_back", OptionsBackClick},
    {"b_options_graphics", OptionsGraphicsClick},
    {"b_options_sound", OptionsSoundClick},
    {"b_options_controls", OptionsControlsClick},
    {"b_sound_back", SoundBackClick},
    {"b_sound_musicmin", MusicDownClick},
    {"b_sound_musicmax", MusicUpClick},
    {"b_sound_fxmax", EffectsUpClick},
    {"b_sound_fxmin", EffectsDownClick},
    {"b_graphics_back", GraphicsBackClick},
    {"b_fullscreen", FullScreenClick},
    {"b_antialias", AntialiasClick},
    {"b_controls_back", ControlsBackClick},
    {"b_controls_default", ControlsDefaultClick},
    {"b_exitmm_yes", ExitToMenuYesClick},
    {"b_exitmm_no", ExitToMenuNoClick},
    {"b_yourscore_next", YourScoreNextClick},
    {"b_sendscore_yes", SendScoreYesClick},
    {"b_sendscore_no", SendScoreNoClick},
    {"b_choosedif_back", ChooseDifficultyBackClick},
    {"b_choosedif_easy", EasyClick},
    {"b_choosedif_medium", MediumClick},
    {"b_choosedif_hard", HardClick},
    {"b_stagecomplete_next", StageCompleteNextClick},
    {"b_ycountry_next", YourCountryNextClick},
    {"b_share_subscribe", SubscribeClick},
    {"b_share_tellafriend", TellAFriendClick},
    {"b_share_exit", ShareExitClick},
    {"b_speech_skip", SpeechSkipClick},
    {"b_speech_next", SpeechNextClick},
};

// Common lookup for the three tables. A number without a routine is silently ignored, so a call
// with such a state does nothing.
void dispatch(const TStateRoutine* Table, uint8_t State) {
    // The top bit is dropped before the lookup: 132 (0x84) becomes 4 and selects the main menu
    // row, the same as 4 itself.
    uint8_t v = State & 0x7F;
    // The tables end at index 32. After the mask v can still be as high as 127, so this test keeps
    // the read inside the array.
    if (v > 32) return;
    if (TStateRoutine r = Table[v]) r();
}

}  // namespace

// Runs the start routine alone. The state that was active before is not left here; a caller that
// wants it ended calls LeaveState first.
void EnterState(uint8_t State) { dispatch(kEnterRoutines, State); }
void ProcessState(uint8_t State) { dispatch(kProcessRoutines, State); }
void LeaveState(uint8_t State) { dispatch(kLeaveRoutines, State); }

// Call it after the layout has been loaded, since FindControl can find nothing before that.
// Calling it again just assigns the same handlers.
void BindMenuButtons() {
    // Without a form or GUI root there is nothing to bind, and the call returns quietly.
    if (!Form1 || !Form1->GuiBase) return;
    for (const TButtonBinding& b : kMenuButtons) {
        // A name missing from the layout leaves that button unbound.
        if (TGuiControl* c = Form1->GuiBase->FindControl(b.Name)) c->OnClick = b.Handler;
    }
}

int MenuButtonCount() { return static_cast<int>(sizeof(kMenuButtons) / sizeof(kMenuButtons[0])); }
// Valid indexes run from 0 to MenuButtonCount() - 1; a negative or larger one gives a null
// pointer, which the caller must test.
const char* MenuButtonName(int Index) {
    return Index >= 0 && Index < MenuButtonCount() ? kMenuButtons[Index].Name : nullptr;
}
