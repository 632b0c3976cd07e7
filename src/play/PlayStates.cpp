#include "PlayStates.h"

#include "Unit1.h"

// Placeholders until the play states land: each enters its state and shows a frame.

void ExitToMenuShow() { GameState = gsExitToMenu; }
void ExitToMenuProcess() { RenderStateFrame(true); }
void ExitToMenuHide() {}
void PlayStart() { GameState = gsPlay; }
void PlayProcess() { RenderStateFrame(false); }
void PlayFinish() {}
void GameOverShow() { GameState = gsGameOver; }
void GameOverProcess() { RenderStateFrame(true); }
void GameOverHide() {}
void ChooseDifficultyShow() { GameState = gsChooseDifficulty; }
void ChooseDifficultyProcess() { RenderStateFrame(true); }
void ChooseDifficultyHide() {}
void StageCompleteShow() { GameState = gsStageComplete; }
void StageCompleteProcess() { RenderStateFrame(true); }
void StageCompleteHide() {}
void PauseShow() { GameState = gsPause; }
void PauseProcess() { RenderStateFrame(true); }
void PauseHide() {}
void YourScoreShow() { GameState = gsYourScore; }
void YourScoreProcess() { RenderStateFrame(true); }
void YourScoreHide() {}
void SendScoreShow() { GameState = gsSendScore; }
void SendScoreProcess() { RenderStateFrame(true); }
void SendScoreHide() {}
void LostLifeShow() { GameState = gsLostLife; }
void LostLifeProcess() { RenderStateFrame(false); }
void LostLifeHide() {}
void LevelStartShow() { GameState = gsLevelStart; }
void LevelStartProcess() { RenderStateFrame(false); }
void LevelStartHide() {}
void SpeechShow() { GameState = gsSpeech; }
void SpeechProcess() { RenderStateFrame(true); }
void SpeechHide() {}
void EndGameShow() { GameState = gsEndGame; }
void EndGameProcess() { RenderStateFrame(true); }
void EndGameHide() {}
void YourCountryShow() { GameState = gsYourCountry; }
void YourCountryProcess() { RenderStateFrame(true); }
void YourCountryHide() {}

void ExitToMenuYesClick(TGuiControl*) {}
void ExitToMenuNoClick(TGuiControl*) {}
void YourScoreNextClick(TGuiControl*) {}
void SendScoreYesClick(TGuiControl*) {}
void SendScoreNoClick(TGuiControl*) {}
void ChooseDifficultyBackClick(TGuiControl*) {}
void EasyClick(TGuiControl*) {}
void MediumClick(TGuiControl*) {}
void HardClick(TGuiControl*) {}
void StageCompleteNextClick(TGuiControl*) {}
void YourCountryNextClick(TGuiControl*) {}
void SpeechSkipClick(TGuiControl*) {}
void SpeechNextClick(TGuiControl*) {}
