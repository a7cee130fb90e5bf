/*
 * Answers the keyboard interrupt from a ring of keystrokes: KeyboardKeyPressed appends at the end,
 * and the handler peeks at or takes the oldest.
 */
#include "keyboard_bios.h"

#include <array>


namespace {

enum Function : std::uint8_t { ReadKey = 0, KeyStatus = 1 };

struct KeyboardBuffer {
  std::array<Keystroke, KeyboardBufferSize> keys{};
  std::size_t first = 0, count = 0;
};

KeyboardBuffer buffer;

// The caller must check that count is not 0, or --count would wrap.
Keystroke TakeKey() {
  const Keystroke key = buffer.keys[buffer.first];
  buffer.first = (buffer.first + 1) % KeyboardBufferSize;
  --buffer.count;
  return key;
}

}  // namespace

void KeyboardBiosInterrupt(Registers& registers) {
  switch (registers.ax >> 8) {
    case ReadKey:
      // The program reads only after the status said a key is there; the BIOS would wait here.
      registers.ax = buffer.count == 0 ? 0 : TakeKey().word();
      break;
    case KeyStatus:
      if (buffer.count == 0) {
        registers.flags |= ZeroFlag;
      } else {
        registers.flags &= static_cast<std::uint16_t>(~ZeroFlag);
        registers.ax = buffer.keys[buffer.first].word();
      }
      break;
    default:
      break;
  }
}

bool KeyboardKeyPressed(Keystroke keystroke) {
  if (buffer.count == KeyboardBufferSize) return false;
  // The free slot lies count places past the oldest key: first = 13 and count = 4 give 17 % 15 =
  // 2.
  buffer.keys[(buffer.first + buffer.count) % KeyboardBufferSize] = keystroke;
  ++buffer.count;
  return true;
}

bool KeyboardBufferEmpty() { return buffer.count == 0; }

void ResetKeyboardBuffer() { buffer = {}; }
