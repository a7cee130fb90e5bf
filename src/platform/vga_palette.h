#pragma once
// The VGA BIOS's default 256-colour palette, the one a mode 0x13 set loads into the DAC.
#include <array>
#include <cstddef>
#include <cstdint>

#include "ports.h"

namespace vga_palette_detail {

using Rgb = std::array<std::uint8_t, 3>;

// Bit 0 blue, bit 1 green, bit 2 red at 42, bit 3 adds 21 to all three; colour 6 is brown, its
// green halved.
constexpr Rgb TextColor(int index) {
  const std::uint8_t bright = (index & 8) ? 21 : 0;
  Rgb rgb{static_cast<std::uint8_t>(((index & 4) ? 42 : 0) + bright),
          static_cast<std::uint8_t>(((index & 2) ? 42 : 0) + bright),
          static_cast<std::uint8_t>(((index & 1) ? 42 : 0) + bright)};
  if (index == 6) rgb[1] = 21;
  return rgb;
}

inline constexpr std::array<std::uint8_t, 16> GreyLevels = {0,  5,  8,  11, 14, 17, 20, 24,
                                                            28, 32, 36, 40, 45, 50, 56, 63};

// Nine rings of 24 hues; each ring walks five intensity levels L0 < ... < L4.
inline constexpr int RingCount = 9;
inline constexpr int HuesPerRing = 24;
inline constexpr std::array<std::array<std::uint8_t, 5>, RingCount> RingLevels = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// A ring starts at blue (L0, L0, L4) and goes round the hue circle one level at a time: red up,
// blue down, green up, red down, blue up, green down, stopping one step short of blue again.
struct HueMove {
  std::size_t component;  // 0 red, 1 green, 2 blue
  int step;
  int count;
};
inline constexpr std::array<HueMove, 6> HueMoves = {{
    {0, +1, 4}, {2, -1, 4}, {1, +1, 4}, {0, -1, 4}, {2, +1, 4}, {1, -1, 3}}};

}  // namespace vga_palette_detail

constexpr DacTable StandardVgaPalette() {
  using namespace vga_palette_detail;
  DacTable table{};
  std::size_t entry = 0;
  const auto put = [&table, &entry](const Rgb& rgb) {
    for (std::size_t c = 0; c < 3; ++c) table[entry * 3 + c] = rgb[c];
    ++entry;
  };
  for (int i = 0; i < 16; ++i) put(TextColor(i));
  for (const std::uint8_t grey : GreyLevels) put({grey, grey, grey});
  for (const auto& levels : RingLevels) {
    std::array<int, 3> level{0, 0, 4};
    // A ring's walk keeps every level within 0..4.
    const auto at = [&levels, &level](std::size_t c) {
      return levels[static_cast<std::size_t>(level[c])];
    };
    put({levels[0], levels[0], levels[4]});
    for (const HueMove& move : HueMoves) {
      for (int n = 0; n < move.count; ++n) {
        level[move.component] += move.step;
        put({at(0), at(1), at(2)});
      }
    }
  }
  // Entries 248..255 stay black.
  return table;
}
