#pragma once
// An X server without a window manager: nobody acts on a window's request to fill the screen, so
// the window host moves and sizes the window itself.
#include <SDL.h>

// Whether the window is on X11 with no window manager running.
bool OnBareX11(SDL_Window* window);
// Moves and sizes the window, above all others.
void PlaceOnBareX11(SDL_Window* window, const SDL_Rect& place);
