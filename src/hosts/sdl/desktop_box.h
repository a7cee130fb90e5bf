#pragma once
// Message boxes that a quit signal can end. SDL's box runs a loop of its own (in a process of its
// own on X11) until a button is chosen, and no signal reaches into it; here it runs on a thread
// while the caller watches for Ctrl+C and SIGTERM, and a signal takes the box down.
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

struct DesktopBox {
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  SDL_Window* parent = nullptr;
  std::string title;
  std::string message;
  std::vector<SDL_MessageBoxButtonData> buttons;  // texts that live as long as the program
};

// The id of the button chosen; none when a quit signal came first or the box could not be shown.
std::optional<int> ShowDesktopBox(const DesktopBox& box);
