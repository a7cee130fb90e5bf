#include "hosts/common/display_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DacColours, OpaqueRedGreenBluePerEntry) {
  DacTable dac{};
  dac[0] = 63;                                  // entry 0: red
  dac[3 * 7 + 1] = 16;                          // entry 7: dim green
  dac[3 * 255] = 1, dac[3 * 255 + 1] = 32, dac[3 * 255 + 2] = 63;
  const ArgbColours colours = DacColours(dac);
  EXPECT_EQ(colours[0], 0xFFFF0000u);
  EXPECT_EQ(colours[7], 0xFF004100u);
  EXPECT_EQ(colours[255], 0xFF0482FFu);
  EXPECT_EQ(colours[1], 0xFF000000u);
}

TEST(ConvertDisplay, EveryPixelThroughTheTableRowsAtThePitch) {
  DisplayMemory display{};
  for (std::size_t i = 0; i < display.size(); ++i) display[i] = std::uint8_t(i * 7 + i / 320);
  ArgbColours colours{};
  for (std::size_t entry = 0; entry < colours.size(); ++entry)
    colours[entry] = 0xFF000000u | std::uint32_t(entry) * 0x010101u;

  constexpr int pitchPixels = 325;  // textures may pad their rows
  constexpr std::uint32_t untouched = 0x12345678u;
  std::vector<std::uint32_t> pixels(pitchPixels * 200, untouched);
  ConvertDisplay(display, colours, pixels.data(), pitchPixels * 4);

  int wrong = 0;
  for (std::size_t y = 0; y < 200; ++y) {
    for (std::size_t x = 0; x < pitchPixels; ++x) {
      const std::uint32_t expected = x < 320 ? colours[display[y * 320 + x]] : untouched;
      wrong += pixels[y * pitchPixels + x] != expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ChangedArea, BoundsEveryDifferingPixel) {
  struct Case {
    std::vector<std::pair<int, int>> changed;
    PixelRect expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{{0, 0}}, {0, 0, 1, 1}},
      {{{319, 199}}, {319, 199, 1, 1}},
      {{{10, 5}, {3, 20}}, {3, 5, 8, 16}},
      {{{0, 100}, {319, 100}}, {0, 100, 320, 1}},
  };
  for (const Case& c : cases) {
    DisplayMemory before{}, after{};
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = after[i] = std::uint8_t(i % 251);
    for (const auto& [x, y] : c.changed) after[std::size_t(y * 320 + x)] ^= 0x80;
    EXPECT_EQ(ChangedArea(before, after), c.expected) << c.changed.size() << " changed";
  }
}

}  // namespace
