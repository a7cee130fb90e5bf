/*
 * Checks that KeystrokeNamed turns a key's name into the word the PC keyboard BIOS gives for it,
 * and other names into nothing. The scan code is the high byte and the character the low one:
 * Ctrl+A is 0x1E01, Left 0x4B00 with no character.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "hosts/common/key_names.h"

namespace {

TEST(KeyNames, NamesGiveTheKeystrokesOfThePcKeyboard) {
  const struct {
    std::string_view name;
    std::uint16_t word;
  } cases[] = {
      {"Left", 0x4B00},   {"Right", 0x4D00},  {"Up", 0x4800},     {"Down", 0x5000},
      {"PageUp", 0x4900}, {"PageDown", 0x5100}, {"Escape", 0x011B}, {"Return", 0x1C0D},
      {"Tab", 0x0F09},    {"Space", 0x3920},  {"Ctrl+A", 0x1E01}, {"Ctrl+q", 0x1011},
      {"Ctrl+S", 0x1F13}, {"Ctrl+Z", 0x2C1A}, {"Ctrl+M", 0x320D},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key = KeystrokeNamed(c.name);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->word(), c.word);
  }
}

TEST(KeyNames, OtherNamesAreNoKey) {
  // Case matters in a key's own name, so "left" fails, but not in the letter after "Ctrl+".
  for (std::string_view name : {"", "left", "S", "Ctrl+", "Ctrl+@", "Ctrl+[", "Ctrl+SS",
                                "Shift+Left", "F11"}) {
    EXPECT_FALSE(KeystrokeNamed(name).has_value()) << name;
  }
}

}  // namespace
