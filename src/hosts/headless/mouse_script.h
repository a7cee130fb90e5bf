#pragma once
// The headless machine's mouse and keyboard: a script of timed pointer motion, button changes and
// keys pressed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_bios.h"

struct MouseScriptEvent {
  enum class Kind : std::uint8_t { Move, Down, Up, Key };
  std::int64_t time_ms = 0;
  Kind kind = Kind::Move;
  std::int16_t x = 0, y = 0;
  Keystroke key{};
  friend bool operator==(const MouseScriptEvent&, const MouseScriptEvent&) = default;
};

// The latest time a script may name: in microseconds, with a day of passes after it, it stays far
// inside the 64-bit virtual clock (about 31,700 years).
inline constexpr std::int64_t MaxScriptTime_ms = 1'000'000'000'000'000;

// Script lines: "TIME move X Y", "TIME down", "TIME up", "TIME key NAME" (a name of
// KeystrokeNamed, key_names.h); TIME in milliseconds from 0 to
// MaxScriptTime_ms, never decreasing; '#' comments and blank lines. Throws MouseScriptError naming
// the line of a malformed one.
struct MouseScriptError {
  std::size_t line;
  std::string message;
};
std::vector<MouseScriptEvent> ParseMouseScript(std::string_view text);
