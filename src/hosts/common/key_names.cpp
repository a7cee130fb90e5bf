#include "key_names.h"

#include <array>

namespace {

struct NamedKey {
  std::string_view name;
  Keystroke keystroke;
};

constexpr std::array NamedKeys{
    NamedKey{"Left", {0x4B, 0}},     NamedKey{"Right", {0x4D, 0}},
    NamedKey{"Up", {0x48, 0}},       NamedKey{"Down", {0x50, 0}},
    NamedKey{"PageUp", {0x49, 0}},   NamedKey{"PageDown", {0x51, 0}},
    NamedKey{"Escape", {0x01, 0x1B}}, NamedKey{"Return", {0x1C, 0x0D}},
    NamedKey{"Tab", {0x0F, 0x09}},   NamedKey{"Space", {0x39, 0x20}},
};

// The scan codes of the letters A to Z, which lie on the keyboard's rows, not in order.
constexpr std::array<std::uint8_t, 26> LetterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

constexpr std::string_view CtrlPrefix = "Ctrl+";

}  // namespace

std::optional<Keystroke> KeystrokeNamed(std::string_view name) {
  for (const NamedKey& key : NamedKeys) {
    if (key.name == name) return key.keystroke;
  }
  if (name.size() == CtrlPrefix.size() + 1 && name.starts_with(CtrlPrefix)) {
    const char letter = static_cast<char>(name.back() & ~0x20);  // either case
    if (letter >= 'A' && letter <= 'Z') {
      const auto index = static_cast<std::size_t>(letter - 'A');
      // Ctrl with a letter gives the letter's place in the alphabet as its character.
      return Keystroke{LetterScanCodes[index], static_cast<std::uint8_t>(index + 1)};
    }
  }
  return std::nullopt;
}
