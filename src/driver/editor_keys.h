#pragma once
// The keyboard, an addition to the mouse: each of a few keys stands for one of the editor's
// buttons and does what a click on it does.
#include <cstdint>

// Takes one keystroke from the BIOS keyboard service, when there is one, and returns the number
// of the button it stands for, after showing that button pressed as a click does; 0 when no key
// was waiting or the key stands for no button.
std::uint8_t KeyedControl();
