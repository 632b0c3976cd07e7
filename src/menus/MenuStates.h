// The menu states and their buttons.
#pragma once

#include <cstdint>

#include "GuiBase.h"

// Removes the current player; the following one moves into its place.
void DeleteCurrentPlayer();

// State routines: enter, per tick, leave.
void EnterNameShow();
// No state routine takes an argument or returns a value. What a tick needs from the enter routine,
// or the leave routine from both, must therefore live in shared state, and a failure cannot be
// handed back to the caller.
void EnterNameProcess();
void EnterNameHide();
void LogosShow();
void LogosProcess();
void LogosHide();
void MainMenuShow();
void MainMenuProcess();
void MainMenuHide();
void HelpShow();
void HelpProcess();
void HelpHide();
void OptionsShow();
void OptionsProcess();
void OptionsHide();
void HighScoreShow();
void HighScoreProcess();
void HighScoreHide();
void ClearScoresShow();
void ClearScoresProcess();
void ClearScoresHide();
void ExitGameShow();
void ExitGameProcess();
void ExitGameHide();
void CreatePlayerShow();
void CreatePlayerProcess();
void CreatePlayerHide();
void ChangePlayerShow();
void ChangePlayerProcess();
void ChangePlayerHide();
void DeletePlayerShow();
void DeletePlayerProcess();
void DeletePlayerHide();
void SoundShow();
void SoundProcess();
void SoundHide();
void GraphicsShow();
void GraphicsProcess();
void GraphicsHide();
void ControlsShow();
void ControlsProcess();
void ControlsHide();
void ShareShow();
void ShareProcess();
void ShareHide();

// Button handlers.
void StartGameClick(TGuiControl* Sender);
// The handlers share one signature, so each fits the same kind of callback. Changing the
// parameters of one takes it out of that set.
void HighScoreClick(TGuiControl* Sender);
void OptionsClick(TGuiControl* Sender);
void HelpClick(TGuiControl* Sender);
void ExitClick(TGuiControl* Sender);
void PressHereClick(TGuiControl* Sender);
void LogoClick(TGuiControl* Sender);
void ExitYesClick(TGuiControl* Sender);
void ExitNoClick(TGuiControl* Sender);
void HelpBackClick(TGuiControl* Sender);
void HelpPreviousClick(TGuiControl* Sender);
void HelpNextClick(TGuiControl* Sender);
void HighScoreBackClick(TGuiControl* Sender);
void HighScoreClearClick(TGuiControl* Sender);
void HighScoreViewClick(TGuiControl* Sender);
// Difficulties are numbered in two ways: OnlineTableUrl counts its tabs from 0 to 2, while the
// tables in HighScores run from 1 to 3. An index from one must not be passed to the other
// unchanged.
void HighScoreEasyClick(TGuiControl* Sender);
void HighScoreMediumClick(TGuiControl* Sender);
void HighScoreHardClick(TGuiControl* Sender);
void ClearYesClick(TGuiControl* Sender);
void ClearNoClick(TGuiControl* Sender);
void ChangeBackClick(TGuiControl* Sender);
void ChangeDeleteClick(TGuiControl* Sender);
void ChangeCreateClick(TGuiControl* Sender);
// The settings file holds at most ten profiles. SaveConfig clamps the count it writes, so an
// eleventh player would be gone after the next load.
void CreatePlayerClick(TGuiControl* Sender);
void DeleteYesClick(TGuiControl* Sender);
void DeleteNoClick(TGuiControl* Sender);
void EnterNameCreateClick(TGuiControl* Sender);
void OptionsBackClick(TGuiControl* Sender);
void OptionsGraphicsClick(TGuiControl* Sender);
void OptionsSoundClick(TGuiControl* Sender);
void OptionsControlsClick(TGuiControl* Sender);
void SoundBackClick(TGuiControl* Sender);
void MusicDownClick(TGuiControl* Sender);
void MusicUpClick(TGuiControl* Sender);
void EffectsUpClick(TGuiControl* Sender);
void EffectsDownClick(TGuiControl* Sender);
void GraphicsBackClick(TGuiControl* Sender);
// SaveConfig refreshes FullScreen and AntialiasOption from the live device and canvas. While those
// exist, a change made to the variables alone is overwritten by the next save.
void FullScreenClick(TGuiControl* Sender);
void AntialiasClick(TGuiControl* Sender);
void ControlsBackClick(TGuiControl* Sender);
void ControlsDefaultClick(TGuiControl* Sender);
void SubscribeClick(TGuiControl* Sender);
void TellAFriendClick(TGuiControl* Sender);
void ShareExitClick(TGuiControl* Sender);
