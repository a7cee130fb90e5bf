/*
 * Turns the text of a mouse script into a list of timed events. ParseMouseScript cuts the text
 * into lines, drops what follows a '#', and hands the words of each remaining line to ParseEvent,
 * which checks them and fills one event. The first fault throws a MouseScriptError with the line's
 * number, so a caller gets the whole script or nothing. The words are views into the caller's
 * text, which must stay in place until parsing is over.
 */
#include "mouse_script.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/key_names.h"

namespace {

constexpr std::int16_t MaxX = 319;
constexpr std::int16_t MaxY = 199;

// '\r' separates words like a blank, so a script with CRLF line ends reads the same.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t position = 0;
  while (true) {
    position = line.find_first_not_of(" \t\r", position);
    if (position == std::string_view::npos) break;
    const std::size_t end = line.find_first_of(" \t\r", position);
    words.push_back(line.substr(position, end - position));
    // After the last word `end` is npos: substr has clipped the length, and the next search from
    // npos finds nothing and ends the loop.
    position = end;
  }
  return words;
}

std::optional<std::int64_t> ParseNumber(std::string_view word) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character that is no digit, so the `end` test refuses "12ms"; a
  // number too large for 64 bits sets `error`.
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::int16_t ParseCoordinate(std::string_view word, std::int16_t max, const char* axis,
                             std::size_t lineNumber) {
  const std::optional<std::int64_t> value = ParseNumber(word);
  // The range is tested on the 64-bit value, before the cast: 65536 is refused instead of wrapping
  // to 0.
  if (!value || *value < 0 || *value > max) {
    throw MouseScriptError{lineNumber, std::string(axis) + " must be a whole number from 0 to " +
                                           std::to_string(max) + ", not '" + std::string(word) +
                                           "'"};
  }
  return static_cast<std::int16_t>(*value);
}

MouseScriptEvent ParseEvent(const std::vector<std::string_view>& words, std::size_t lineNumber) {
  // words[0] needs at least one word; ParseMouseScript skips empty lines before it calls here.
  const std::optional<std::int64_t> time_ms = ParseNumber(words[0]);
  if (!time_ms || *time_ms < 0 || *time_ms > MaxScriptTime_ms) {
    throw MouseScriptError{lineNumber,
                           "the time must be a whole number of milliseconds from 0 to " +
                               std::to_string(MaxScriptTime_ms) + ", not '" +
                               std::string(words[0]) + "'"};
  }
  MouseScriptEvent event{.time_ms = *time_ms};
  const std::string_view verb = words.size() > 1 ? words[1] : std::string_view{};
  // The word count is part of each test, so "5 down 3" and a lone "5" both reach the last branch.
  if (verb == "move" && words.size() == 4) {
    event.kind = MouseScriptEvent::Kind::Move;
    event.x = ParseCoordinate(words[2], MaxX, "X", lineNumber);
    event.y = ParseCoordinate(words[3], MaxY, "Y", lineNumber);
  } else if (verb == "down" && words.size() == 2) {
    event.kind = MouseScriptEvent::Kind::Down;
  } else if (verb == "up" && words.size() == 2) {
    event.kind = MouseScriptEvent::Kind::Up;
  } else if (verb == "key" && words.size() == 3) {
    const std::optional<Keystroke> key = KeystrokeNamed(words[2]);
    if (!key) {
      throw MouseScriptError{lineNumber, "no key is named '" + std::string(words[2]) +
                                             "' (Left, Right, Up, Down, PageUp, PageDown, "
                                             "Escape, Return, Tab, Space, Ctrl+A to Ctrl+Z)"};
    }
    event.kind = MouseScriptEvent::Kind::Key;
    event.key = *key;
  } else {
    throw MouseScriptError{
        lineNumber, "expected 'TIME move X Y', 'TIME down', 'TIME up' or 'TIME key NAME'"};
  }
  return event;
}

}  // namespace

std::vector<MouseScriptEvent> ParseMouseScript(std::string_view text) {
  std::vector<MouseScriptEvent> events;
  std::size_t lineNumber = 0;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    // Blank and comment lines count too, so the number in an error matches the file.
    ++lineNumber;
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) continue;
    const MouseScriptEvent event = ParseEvent(words, lineNumber);
    // Equal times pass, and such events keep the order of their lines.
    if (!events.empty() && event.time_ms < events.back().time_ms) {
      throw MouseScriptError{lineNumber, "the time " + std::to_string(event.time_ms) +
                                             " ms is earlier than the line before"};
    }
    events.push_back(event);
  }
  return events;
}
