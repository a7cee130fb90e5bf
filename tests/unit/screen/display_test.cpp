/*
 * Checks that the display surface is the video memory itself, and that display mode 1 selects
 * graphics with a cleared screen and a loaded palette, while the other values tried select text.
 */
#include "screen/display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ports.h"
#include "platform/video.h"
#include "screen/palette.h"
#include "support/clean_machine.h"

namespace {

using DisplayModeTest = CleanMachineTest;

TEST_F(DisplayModeTest, DisplayIsTheVideoMemory) {
  EXPECT_EQ(DisplaySurface().pixels, VideoMemory().data());
}

TEST_F(DisplayModeTest, GraphicsModeLoadsTheBiosPaletteWithoutTheRamp) {
  // Filled with non-zero bytes first, so that the zeros expected below can only come from the mode
  // change.
  std::fill(VideoMemory().begin(), VideoMemory().end(), 3);
  SetDisplayMode(1);
  EXPECT_EQ(machine.videoMode(), GraphicsMode13h);
  EXPECT_TRUE(std::all_of(VideoMemory().begin(), VideoMemory().end(),
                          [](std::uint8_t b) { return b == 0; }));
  const DacTable& dac = DacEntries();
  EXPECT_TRUE(std::equal(dac.begin(), dac.begin() + 248 * 3, DefaultPalette.begin()));
  EXPECT_TRUE(std::all_of(dac.begin() + 248 * 3, dac.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(DisplayModeTest, DisplayModeOtherThanOneIsText) {
  for (const std::uint8_t graphics : std::initializer_list<std::uint8_t>{0, 2, 0x13, 0xFF}) {
    // Back to graphics in each round, so the text mode seen below is set by the next call and not
    // left from the round before.
    SetDisplayMode(1);
    SetDisplayMode(graphics);
    EXPECT_EQ(machine.videoMode(), TextMode3) << int{graphics};
    EXPECT_EQ(CurrentVideoMode(), TextMode3);
  }
}

}  // namespace
