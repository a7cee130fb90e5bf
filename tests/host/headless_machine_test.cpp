/*
 * Tests the machine that runs the editor without a window: its simulated clock, its count of drawn
 * passes, the video mode it is told of, and the PNG shot of its display. The fixture supplies the
 * machine, and the tests reach it both directly and through the BIOS, port and video memory calls
 * that the editor's code uses. The shot is read back from disk and compared with the memory and
 * DAC values written beforehand.
 */
#include "hosts/headless/headless_machine.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "hosts/headless/display_shot.h"
#include "platform/ports.h"
#include "platform/video.h"
#include "support/clean_machine.h"
#include "support/png_reading.h"
#include "support/retrace_wait.h"

namespace {

using HeadlessMachineTest = CleanMachineTest;

TEST_F(HeadlessMachineTest, ClockMovesOnlyForwards) {
  EXPECT_EQ(machine.Now_us(), 0);
  machine.WaitUntil(500);
  EXPECT_EQ(machine.Now_us(), 500);
  // A time already past leaves the clock where it is.
  machine.WaitUntil(200);
  EXPECT_EQ(machine.Now_us(), 500);
  machine.Delay(100);
  EXPECT_EQ(machine.Now_us(), 100500);
  // Delay counts milliseconds and the clock microseconds, so the longest 16-bit delay adds
  // 65,535,000.
  machine.Delay(65535);
  EXPECT_EQ(machine.Now_us(), 100500 + 65535000LL);
}

TEST_F(HeadlessMachineTest, CountsPassesAsEachRetraceWaitBegins) {
  std::vector<std::uint32_t> seen;
  machine.onPassDrawn = [&seen](std::uint32_t pass) { seen.push_back(pass); };
  for (int i = 0; i < 3; ++i) ASSERT_LT(WaitForRetrace(), 10);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(machine.passesDrawn(), 3u);
}

TEST_F(HeadlessMachineTest, LearnsEveryModeSet) {
  EXPECT_EQ(machine.videoMode(), TextMode3);
  BiosSetVideoMode(GraphicsMode13h);
  EXPECT_EQ(machine.videoMode(), GraphicsMode13h);
  EXPECT_EQ(CurrentVideoMode(), GraphicsMode13h);
  BiosSetVideoMode(TextMode3);
  EXPECT_EQ(machine.videoMode(), TextMode3);
}

TEST_F(HeadlessMachineTest, ShotIsTheDisplayIndexedThroughTheDac) {
  // Adding the row number shifts the pattern from row to row, so a shot with misplaced rows would
  // not match.
  for (std::size_t i = 0; i < DisplayMemoryBytes; ++i) VideoMemory()[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  // The DAC moves on by itself after each third byte, so one index write is enough for all 256
  // entries.
  PortOut(DacWriteIndexPort, 0);
  for (int i = 0; i < 768; ++i) PortOut(DacDataPort, static_cast<std::uint8_t>(i % 64));

  const std::string name =
      (std::filesystem::temp_directory_path() / "qep_headless_shot_test.png").string();
  ASSERT_TRUE(WriteDisplayPng(name));
  const StoredPng shot = ReadStoredPng(name);
  // Removed before the checks, so that a failed one leaves no file behind.
  std::filesystem::remove(name);

  EXPECT_EQ(shot.width, 320u);
  EXPECT_EQ(shot.height, 200u);
  EXPECT_EQ(shot.bitDepth, 8);
  EXPECT_EQ(shot.colorType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_TRUE(std::equal(shot.rows.begin(), shot.rows.end(), VideoMemory().begin(),
                         VideoMemory().end()));
  ASSERT_EQ(shot.palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) {
    // Component c was written as c % 64, the six bits a DAC component holds.
    const int c = int(i) * 3;
    ASSERT_EQ(shot.palette[i][0], WidenDacComponent(static_cast<std::uint8_t>(c % 64))) << i;
    ASSERT_EQ(shot.palette[i][1], WidenDacComponent(static_cast<std::uint8_t>((c + 1) % 64))) << i;
    ASSERT_EQ(shot.palette[i][2], WidenDacComponent(static_cast<std::uint8_t>((c + 2) % 64))) << i;
  }
  // Literal values check the widening itself, which the loop above takes from the same function:
  // components 1, 16 and 63 become 4, 65 and 255.
  EXPECT_EQ(shot.palette[0][1], 4);
  EXPECT_EQ(shot.palette[5][1], 65);
  EXPECT_EQ(shot.palette[21][0], 255);
}

TEST_F(HeadlessMachineTest, ShotIntoAMissingFolderFails) {
  const std::string name =
      (std::filesystem::temp_directory_path() / "qep_no_such_folder" / "shot.png").string();
  EXPECT_FALSE(WriteDisplayPng(name));
}

}  // namespace
