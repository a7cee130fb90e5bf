#include "sdl_keys.h"

#include <string>

#include "hosts/common/key_names.h"

std::optional<Keystroke> KeystrokeOf(const SDL_KeyboardEvent& key) {
  if (key.keysym.mod & (KMOD_ALT | KMOD_GUI)) return std::nullopt;
  // SDL's names are those of key_names.h: "Left", "PageUp", "Escape", "S".
  std::string name = SDL_GetKeyName(key.keysym.sym);
  if (key.keysym.mod & KMOD_CTRL) name = "Ctrl+" + name;
  return KeystrokeNamed(name);
}
