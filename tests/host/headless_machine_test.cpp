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
#include "support/retrace_wait.h"

namespace {

using HeadlessMachineTest = CleanMachineTest;

TEST_F(HeadlessMachineTest, ClockMovesOnlyForwards) {
  EXPECT_EQ(machine.Now_us(), 0);
  machine.WaitUntil(500);
  EXPECT_EQ(machine.Now_us(), 500);
  machine.WaitUntil(200);
  EXPECT_EQ(machine.Now_us(), 500);
  machine.Delay(100);
  EXPECT_EQ(machine.Now_us(), 100500);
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

struct DecodedPng {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

// libpng reports errors by longjmp: nothing with a destructor lives in this frame.
bool DecodePng(std::FILE* file, DecodedPng& result) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  result.bitDepth = png_get_bit_depth(png, info);
  result.colorType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) result.palette.assign(colours, colours + count);
  result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
  for (png_uint_32 y = 0; y < result.height; ++y) {
    png_read_row(png, &result.pixels[y * result.width], nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

DecodedPng ReadPng(const std::string& name) {
  DecodedPng result;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return result;
  const bool decoded = DecodePng(file, result);
  std::fclose(file);
  return decoded ? result : DecodedPng{};
}

TEST_F(HeadlessMachineTest, ShotIsTheDisplayIndexedThroughTheDac) {
  for (std::size_t i = 0; i < DisplayMemoryBytes; ++i) VideoMemory()[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  PortOut(DacWriteIndexPort, 0);
  for (int i = 0; i < 768; ++i) PortOut(DacDataPort, static_cast<std::uint8_t>(i % 64));

  const std::string name =
      (std::filesystem::temp_directory_path() / "qep_headless_shot_test.png").string();
  ASSERT_TRUE(WriteDisplayPng(name));
  const DecodedPng shot = ReadPng(name);
  std::filesystem::remove(name);

  EXPECT_EQ(shot.width, 320u);
  EXPECT_EQ(shot.height, 200u);
  EXPECT_EQ(shot.bitDepth, 8);
  EXPECT_EQ(shot.colorType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_TRUE(std::equal(shot.pixels.begin(), shot.pixels.end(), VideoMemory().begin(),
                         VideoMemory().end()));
  ASSERT_EQ(shot.palette.size(), 256u);
  const auto widened = [](int c) { return (c << 2) | (c >> 4); };
  for (int i = 0; i < 256; ++i) {
    const int c = i * 3;
    ASSERT_EQ(shot.palette[i].red, widened(c % 64)) << i;
    ASSERT_EQ(shot.palette[i].green, widened((c + 1) % 64)) << i;
    ASSERT_EQ(shot.palette[i].blue, widened((c + 2) % 64)) << i;
  }
  EXPECT_EQ(shot.palette[0].green, 4);
  EXPECT_EQ(shot.palette[5].green, 65);
  EXPECT_EQ(shot.palette[21].red, 255);
}

TEST_F(HeadlessMachineTest, ShotIntoAMissingFolderFails) {
  const std::string name =
      (std::filesystem::temp_directory_path() / "qep_no_such_folder" / "shot.png").string();
  EXPECT_FALSE(WriteDisplayPng(name));
}

}  // namespace
