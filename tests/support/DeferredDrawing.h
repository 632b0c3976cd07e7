// Deferred drawing for test programs: the renderer's clears and geometry are
// recorded instead of rasterised, and rasterised only when something needs
// their pixels (a read-back, or a change to a texture they use). A run that
// looks at few of its frames pays only for those. The programs that link it
// route the renderer calls through it with the linker's --wrap (see
// tallowick_deferred_drawing in the top CMakeLists.txt).
#pragma once

struct SDL_Renderer;

// Off (the default), every call goes straight to the renderer. Turning it off
// rasterises what is pending first.
void SetDrawingDeferred(bool On);
bool DrawingDeferred();
// Rasterises the recorded calls now, in their order and with the renderer and
// texture state each was made with.
void DrawPending();
// Whether calls are waiting to be rasterised.
bool DrawingPending();
