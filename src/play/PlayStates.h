// The states of a running game and their buttons.
#pragma once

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
