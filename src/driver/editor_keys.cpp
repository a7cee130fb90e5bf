#include "driver/editor_keys.h"

#include <array>

#include "driver/editor.h"
#include "platform/interrupts.h"

namespace {

enum KeyboardFunction : std::uint16_t { ReadKey = 0x0000, KeyStatus = 0x0100 };

struct KeyBinding {
  std::uint16_t keystroke;  // as the BIOS returns it: scan code high, character low
  std::uint8_t* control;
};

// Arrows left and right step through the pictures; up and down change the speed, Page Up and
// Page Down the link; Ctrl+S saves and Ctrl+Q quits.
const std::array KeyBindings{
    KeyBinding{0x4B00, &PreviousButton}, KeyBinding{0x4D00, &NextButton},
    KeyBinding{0x5000, &SpeedDownButton}, KeyBinding{0x4800, &SpeedUpButton},
    KeyBinding{0x5100, &LinkDownButton},  KeyBinding{0x4900, &LinkUpButton},
    KeyBinding{0x1F13, &SaveButton},      KeyBinding{0x1011, &QuitButton},
};

}  // namespace

std::uint8_t KeyedControl() {
  Registers registers{.ax = KeyStatus, .flags = ZeroFlag};  // no keyboard service: no key
  Intr(KeyboardInterrupt, registers);
  if ((registers.flags & ZeroFlag) != 0) return 0;
  registers = {.ax = ReadKey};
  Intr(KeyboardInterrupt, registers);
  for (const KeyBinding& binding : KeyBindings) {
    if (binding.keystroke == registers.ax) {
      return static_cast<std::uint8_t>(WindowPress(EditorWindow, *binding.control));
    }
  }
  return 0;
}
