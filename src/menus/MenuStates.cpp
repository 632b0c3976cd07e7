#include "MenuStates.h"

#include "Online.h"
#include "Unit1.h"

// Placeholders until the menu states land: each enters its state and shows a frame.

void EnterNameShow() { GameState = gsEnterName; }
void EnterNameProcess() { RenderStateFrame(true); }
void EnterNameHide() {}
void LogosShow() { GameState = gsLogos; }
void LogosProcess() { RenderStateFrame(false); }
void LogosHide() {}
void MainMenuShow() { GameState = gsMainMenu; }
void MainMenuProcess() { RenderStateFrame(true); }
void MainMenuHide() {}
void HelpShow() { GameState = gsHelp; }
void HelpProcess() { RenderStateFrame(true); }
void HelpHide() {}
void OptionsShow() { GameState = gsOptions; }
void OptionsProcess() { RenderStateFrame(true); }
void OptionsHide() {}
void HighScoreShow() { GameState = gsHighScore; }
void HighScoreProcess() { RenderStateFrame(true); }
void HighScoreHide() {}
void ClearScoresShow() { GameState = gsClearScores; }
void ClearScoresProcess() { RenderStateFrame(true); }
void ClearScoresHide() {}
void ExitGameShow() { GameState = gsExitGame; }
void ExitGameProcess() { RenderStateFrame(true); }
void ExitGameHide() {}
void CreatePlayerShow() { GameState = gsCreatePlayer; }
void CreatePlayerProcess() { RenderStateFrame(true); }
void CreatePlayerHide() {}
void ChangePlayerShow() { GameState = gsChangePlayer; }
void ChangePlayerProcess() { RenderStateFrame(true); }
void ChangePlayerHide() {}
void DeletePlayerShow() { GameState = gsDeletePlayer; }
void DeletePlayerProcess() { RenderStateFrame(true); }
void DeletePlayerHide() {}
void SoundShow() { GameState = gsSound; }
void SoundProcess() { RenderStateFrame(true); }
void SoundHide() {}
void GraphicsShow() { GameState = gsGraphics; }
void GraphicsProcess() { RenderStateFrame(true); }
void GraphicsHide() {}
void ControlsShow() { GameState = gsControls; }
void ControlsProcess() { RenderStateFrame(true); }
void ControlsHide() {}
void ShareShow() { GameState = gsShare; }
void ShareProcess() { RenderStateFrame(true); }
void ShareHide() {}

void StartGameClick(TGuiControl*) {}
void HighScoreClick(TGuiControl*) {}
void OptionsClick(TGuiControl*) {}
void HelpClick(TGuiControl*) {}
void ExitClick(TGuiControl*) {}
void PressHereClick(TGuiControl*) {}
void LogoClick(TGuiControl*) { OpenLinkFile("website.url"); }
void ExitYesClick(TGuiControl*) {}
void ExitNoClick(TGuiControl*) {}
void HelpBackClick(TGuiControl*) {}
void HelpPreviousClick(TGuiControl*) {}
void HelpNextClick(TGuiControl*) {}
void HighScoreBackClick(TGuiControl*) {}
void HighScoreClearClick(TGuiControl*) {}
void HighScoreViewClick(TGuiControl*) {
    Form1->PlaySound("check");
    OpenOnlineTable(HighScoreView);
}
void HighScoreEasyClick(TGuiControl*) {}
void HighScoreMediumClick(TGuiControl*) {}
void HighScoreHardClick(TGuiControl*) {}
void ClearYesClick(TGuiControl*) {}
void ClearNoClick(TGuiControl*) {}
void ChangeBackClick(TGuiControl*) {}
void ChangeDeleteClick(TGuiControl*) {}
void ChangeCreateClick(TGuiControl*) {}
void CreatePlayerClick(TGuiControl*) {}
void DeleteYesClick(TGuiControl*) {}
void DeleteNoClick(TGuiControl*) {}
void EnterNameCreateClick(TGuiControl*) {}
void OptionsBackClick(TGuiControl*) {}
void OptionsGraphicsClick(TGuiControl*) {}
void OptionsSoundClick(TGuiControl*) {}
void OptionsControlsClick(TGuiControl*) {}
void SoundBackClick(TGuiControl*) {}
void MusicDownClick(TGuiControl*) {}
void MusicUpClick(TGuiControl*) {}
void EffectsUpClick(TGuiControl*) {}
void EffectsDownClick(TGuiControl*) {}
void GraphicsBackClick(TGuiControl*) {}
void FullScreenClick(TGuiControl*) {}
void AntialiasClick(TGuiControl*) {}
void ControlsBackClick(TGuiControl*) {}
void ControlsDefaultClick(TGuiControl*) {}
void SubscribeClick(TGuiControl*) { OpenUrl(SubscribeUrl()); }
void TellAFriendClick(TGuiControl*) { OpenUrl(TellAFriendUrl()); }
void ShareExitClick(TGuiControl*) {}
