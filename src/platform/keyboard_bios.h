#pragma once
// The BIOS keyboard service behind interrupt 0x16, as the machine's keyboard interrupt filled it:
// a small buffer of keystrokes that the host puts in as keys go down and the program takes out.
#include <cstddef>
#include <cstdint>

#include "interrupts.h"

// A keystroke as the BIOS reports it in AX: the key's scan code high, its character low (0 for a
// key without one, such as an arrow).
struct Keystroke {
  std::uint8_t scanCode = 0;
  std::uint8_t character = 0;
  std::uint16_t word() const { return static_cast<std::uint16_t>(scanCode << 8 | character); }
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// The BIOS buffer holds 15 keystrokes; a key pressed while it is full is lost.
inline constexpr std::size_t KeyboardBufferSize = 15;

// Function 0 (AH = 0): takes the next keystroke out and returns it in AX (0 when there is none:
// the BIOS would wait for one). Function 1 (AH = 1): AX = the
// next keystroke, left in the buffer, and ZeroFlag clear; ZeroFlag set when the buffer is empty.
void KeyboardBiosInterrupt(Registers& registers);

// What the host reports: false when the buffer was full and the keystroke is lost.
bool KeyboardKeyPressed(Keystroke keystroke);
bool KeyboardBufferEmpty();

void ResetKeyboardBuffer();  // as at power-on (tests)
