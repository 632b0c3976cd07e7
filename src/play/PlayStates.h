// The states of a running game and their buttons.
#pragma once

#include <cstdint>
#include <string>

#include "GuiBase.h"

// State routines: enter, per tick, leave.
void ExitToMenuShow();
void ExitToMenuProcess();
void ExitToMenuHide();
void PlayStart();
void PlayProcess();
void PlayFinish();
void GameOverShow();
void GameOverProcess();
void GameOverHide();
void ChooseDifficultyShow();
void ChooseDifficultyProcess();
void ChooseDifficultyHide();
void StageCompleteShow();
void StageCompleteProcess();
void StageCompleteHide();
void PauseShow();
void PauseProcess();
void PauseHide();
void YourScoreShow();
void YourScoreProcess();
void YourScoreHide();
void SendScoreShow();
void SendScoreProcess();
void SendScoreHide();
void LostLifeShow();
void LostLifeProcess();
void LostLifeHide();
void LevelStartShow();
void LevelStartProcess();
void LevelStartHide();
void SpeechShow();
void SpeechProcess();
void SpeechHide();
void EndGameShow();
void EndGameProcess();
void EndGameHide();
void YourCountryShow();
void YourCountryProcess();
void YourCountryHide();

// Button handlers.
void ExitToMenuYesClick(TGuiControl* Sender);
void ExitToMenuNoClick(TGuiControl* Sender);
void YourScoreNextClick(TGuiControl* Sender);
void SendScoreYesClick(TGuiControl* Sender);
void SendScoreNoClick(TGuiControl* Sender);
void ChooseDifficultyBackClick(TGuiControl* Sender);
void EasyClick(TGuiControl* Sender);
void MediumClick(TGuiControl* Sender);
void HardClick(TGuiControl* Sender);
void StageCompleteNextClick(TGuiControl* Sender);
void YourCountryNextClick(TGuiControl* Sender);
void SpeechSkipClick(TGuiControl* Sender);
void SpeechNextClick(TGuiControl* Sender);

// Story scenes: the buttons' modes (0 none, 1 both, 2 only "Start"), one step
// of the current scene's timeline, and the three ways a scene ends.
void SetSpeechButtons(int Mode);
void RunScene();
void EndScene(int Kind);

// Enters Score under Name into the local table of Difficulty (1..3): above the
// first rank whose score is not higher. A stored score that is not a number
// counts as the default of its rank. False when no rank qualifies.
bool EnterLocalHighScore(int32_t Score, int Difficulty, const std::string& Name);
