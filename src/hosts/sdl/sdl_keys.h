#pragma once
// The window's keys as the BIOS keyboard service reports them.
#include <SDL.h>

#include <optional>

#include "platform/keyboard_bios.h"

// The keystroke of a key going down, by its name (key_names.h); none for a key the service does
// not know, or one held with Alt or the desktop's own modifier, which belong to the desktop.
std::optional<Keystroke> KeystrokeOf(const SDL_KeyboardEvent& key);
