/*
 * Checks the two steps that turn display memory into pixels for a window: colours computed from
 * the DAC table, and the rectangles that differ between two frames. The rectangle tests alter a
 * copy of a known pattern and compare it with the original. Fixed cases pin down exact bounds and
 * their order, while pseudo-random ones check what must hold for any change.
 */
#include "hosts/common/display_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DacColours, RedGreenBluePerEntryInTheLayout) {
  // Entries not set here stay zero, so entry 1 shows what black becomes: the layout's constant
  // alpha bits alone.
  DacTable dac{};
  dac[0] = 63;                                  // entry 0: red
  dac[3 * 7 + 1] = 16;                          // entry 7: dim green
  dac[3 * 255] = 1, dac[3 * 255 + 1] = 32, dac[3 * 255 + 2] = 63;
  struct Case {
    PixelLayout layout;
    std::uint32_t entry0, entry7, entry255, entry1;
  };
  // Six-bit components widen to eight by repeating their top bits: 16 becomes 64 + 1 = 0x41, 32
  // becomes 128 + 2 = 0x82, 1 becomes 4 and 63 becomes 255.
  const Case cases[] = {
      {{}, 0xFFFF0000u, 0xFF004100u, 0xFF0482FFu, 0xFF000000u},
      {{0, 8, 16, 0}, 0x000000FFu, 0x00004100u, 0x00FF8204u, 0u},           // padding byte
      {{24, 16, 8, 0x000000FFu}, 0xFF0000FFu, 0x004100FFu, 0x0482FFFFu, 0xFFu},  // alpha last
  };
  for (const Case& c : cases) {
    const PixelColours colours = DacColours(dac, c.layout);
    EXPECT_EQ(colours[0], c.entry0) << c.layout.redShift;
    EXPECT_EQ(colours[7], c.entry7) << c.layout.redShift;
    EXPECT_EQ(colours[255], c.entry255) << c.layout.redShift;
    EXPECT_EQ(colours[1], c.entry1) << c.layout.redShift;
  }
}

// The period 251 does not divide the row length of 320, so a pixel differs from the one below it
// as well as from the one beside it.
DisplayMemory Pattern() {
  DisplayMemory display{};
  for (std::size_t i = 0; i < display.size(); ++i) display[i] = std::uint8_t(i % 251);
  return display;
}

// Flipping the top bit changes a byte whatever its value, but a second flip restores it, so pixels
// under two overlapping areas end up unchanged. The area must lie inside the 320 x 200 screen, as
// nothing is clipped here.
void Change(DisplayMemory& display, PixelRect area) {
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) display[std::size_t(y * 320 + x)] ^= 0x80;
}

TEST(ChangedAreas, SeparatesChangesFarApartAndBoundsEachTightly) {
  struct Case {
    const char* what;
    std::vector<PixelRect> changed, expected;
  };
  // Changes 8 pixels apart share a rectangle and 9 apart do not. For the pointer on the picture,
  // the right edge is 135 + 10 = 145 and the bottom 90 + 16 = 106, which from (101, 30) gives 44 x
  // 76.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"first pixel", {{0, 0, 1, 1}}, {{0, 0, 1, 1}}},
      {"last pixel", {{319, 199, 1, 1}}, {{319, 199, 1, 1}}},
      {"both ends of a row", {{0, 100, 1, 1}, {319, 100, 1, 1}},
       {{0, 100, 1, 1}, {319, 100, 1, 1}}},
      {"close together", {{100, 50, 1, 1}, {108, 58, 1, 1}}, {{100, 50, 9, 9}}},
      {"just too far apart across", {{100, 50, 1, 1}, {109, 50, 1, 1}},
       {{100, 50, 1, 1}, {109, 50, 1, 1}}},
      {"just too far apart down", {{100, 50, 1, 1}, {100, 59, 1, 1}},
       {{100, 50, 1, 1}, {100, 59, 1, 1}}},
      // The stage's picture and the pointer far from it, beside and below.
      {"picture and pointer beside it", {{101, 30, 40, 70}, {250, 60, 10, 16}},
       {{101, 30, 40, 70}, {250, 60, 10, 16}}},
      {"picture and pointer below it", {{101, 30, 40, 70}, {120, 150, 10, 16}},
       {{101, 30, 40, 70}, {120, 150, 10, 16}}},
      {"pointer on the picture", {{101, 30, 40, 70}, {135, 90, 10, 16}}, {{101, 30, 44, 76}}},
  };
  for (const Case& c : cases) {
    const DisplayMemory before = Pattern();
    DisplayMemory after = before;
    for (const PixelRect& area : c.changed) Change(after, area);
    EXPECT_EQ(ChangedAreas(before, after), c.expected) << c.what;
  }
}

// Whatever changes, every changed pixel lies in exactly one area, and a frame changed all over
// is sent as one rectangle rather than hundreds.
TEST(ChangedAreas, CoversEveryChangeOnceInFewAreas) {
  // A fixed seed makes every run draw the same areas, so a failing round can be repeated.
  unsigned seed = 5;
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % range);
  };
  for (int round = 0; round < 200; ++round) {
    const DisplayMemory before = Pattern();
    DisplayMemory after = before;
    // The first hundred rounds make 1 to 6 changes, the rest 50 to 249, to cover both sparse and
    // crowded frames.
    const int changes = round < 100 ? 1 + next(6) : 50 + next(200);
    for (int i = 0; i < changes; ++i) {
      const int x = next(320), y = next(200);
      Change(after, {x, y, std::min(1 + next(30), 320 - x), std::min(1 + next(30), 200 - y)});
    }
    const std::vector<PixelRect> areas = ChangedAreas(before, after);
    ASSERT_LE(areas.size(), 16u) << round;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        int holding = 0;
        for (const PixelRect& a : areas)
          holding += x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
        // Compared byte by byte, because overlapping changes can cancel out. An area may hold
        // unchanged pixels, but no pixel may lie in two areas.
        const bool differs = before[std::size_t(y * 320 + x)] != after[std::size_t(y * 320 + x)];
        ASSERT_LE(holding, 1) << round << ": areas overlap at " << x << ", " << y;
        if (differs) {
          ASSERT_EQ(holding, 1) << round << ": no area holds " << x << ", " << y;
        }
      }
    }
  }

  const DisplayMemory before = Pattern();
  DisplayMemory dotted = before;
  for (int y = 5; y < 200; y += 16)
    for (int x = 3; x < 320; x += 16) Change(dotted, {x, y, 1, 1});
  // The dots run from x 3 to 307 and y 5 to 197, so one rectangle around them is 305 wide and 193
  // high.
  EXPECT_EQ(ChangedAreas(before, dotted), (std::vector<PixelRect>{{3, 5, 305, 193}}));
}

}  // namespace
