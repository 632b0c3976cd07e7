// The per-state drawing order of a frame.
#pragma once

#include <cstdint>
#include <vector>

enum class TRenderStep : uint8_t {
    Collision,       // sprite engine: collision pass
    Dead,            // sprite engine: removal pass
    Draw,            // sprite engine: drawing pass
    Move,            // sprite engine: movement pass
    Fuse,            // the burning fires of the power-up fuse
    Gui,             // the control tree
    PUpdate,         // particle update with 10 * dt
    PDraw,           // every live particle system
    PDrawPlay,       // every system except "Bonus", "waterfall", "dontpaint"
    PDrawNoCursor,   // as PDrawPlay, and except "cursortail"
    PDrawSalut,      // only the systems named "salut"
    Panel,           // the status panel numbers
    CMove,           // the cursor follows the mouse
    CDraw,           // the cursor is drawn
    CDrawIfVisible,  // the cursor is drawn while visible
    PictureBack,     // "back" at (0, 0), blended
    PictureLogo,     // "logo_zqkm" at (650, 450), blended
    PictureEndGame,  // "endgame" at (0, 0), opaque
    PictureBackGame, // "backgame" at (0, 0), opaque
    PauseText,       // the word "PAUSE"
    SpeechText,      // the dialogue text while it is shown
    Share,           // hover update and drawing of the promotion screen
};

// The steps of a frame in State; GameFinished selects the end-of-game
// variant of the score screens.
const std::vector<TRenderStep>& RenderSteps(uint8_t State, bool GameFinished);
