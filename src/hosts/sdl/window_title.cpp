#include "window_title.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at the start of text, 0 when there is none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t CharacterLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string WindowTitle(std::string_view drawn) {
  if (!drawn.empty() && drawn.back() == ' ') drawn.remove_suffix(1);
  if (drawn.empty()) return "qepedit";
  std::string title;
  title.reserve(drawn.size());
  while (!drawn.empty()) {
    const std::size_t length = CharacterLength(drawn);
    if (length == 0) {
      title += Replacement;
      drawn.remove_prefix(1);
    } else {
      title += drawn.substr(0, length);
      drawn.remove_prefix(length);
    }
  }
  return title;
}
