// Switching the game's window between a window and full screen on the
// desktop, so that what SDL takes for the window's size is what the window
// really has: without a window manager an X window does not follow the
// request, while SDL would take the display's size for it.
#pragma once

struct SDL_Window;

// The window's size as the window system has it; false where it cannot be asked.
using TWindowSizeQuery = bool (*)(SDL_Window* Window, int& Width, int& Height);
bool RealWindowSize(SDL_Window* Window, int& Width, int& Height);

// Asks for full screen (Windowed false) or a window. Where the window system
// leaves the window at another size than SDL then takes, the window stays a
// window of its real size.
void SetWindowMode(SDL_Window* Window, bool Windowed, TWindowSizeQuery Query = RealWindowSize);

// Where SDL takes another size for the window than the window system gives it
// (full screen asked for while the window was hidden, then shown without a
// window manager), the window becomes a window of its real size.
void FollowRealWindowSize(SDL_Window* Window, TWindowSizeQuery Query = RealWindowSize);
