#pragma once
// Keys by name, as the hosts that feed the BIOS keyboard service know them: the headless script's
// "TIME key NAME", the window's keys, the page's.
#include <optional>
#include <string_view>

#include "platform/keyboard_bios.h"

// "Left", "Right", "Up", "Down", "PageUp", "PageDown", "Escape", "Return", "Tab", "Space", and
// "Ctrl+" with a letter A to Z (either case): the keystroke the BIOS reports for the key.
std::optional<Keystroke> KeystrokeNamed(std::string_view name);
