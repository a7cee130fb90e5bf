/*
 * Tests drawing, erasing and loading of the mouse pointer on the 320-pixel-wide display memory.
 * Drawing takes its position from Mouse, saves the area under the pointer in Pointer.background
 * and then puts the image over it; erasing copies that area back. The drawing tests set image and
 * position by hand and compare the whole display with a copy taken by the fixture. The loading
 * tests read small files and expect failures to end the program with a runtime error code.
 */
#include "pointing/pointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/video.h"
#include "pointing/mouse.h"
#include "support/program_exit.h"
#include "support/temp_file.h"

namespace {

std::uint8_t& At(int x, int y) { return VideoMemory()[static_cast<std::size_t>(y * 320 + x)]; }

class PointerTest : public testing::Test {
protected:
  PointerTest() {
    ResetPointer();
    ResetMouseInterface();
    for (std::size_t i = 0; i < VideoMemory().size(); ++i) {
      // The values run from 2 to 252, so a drawn 0 always changes a pixel and a wrongly drawn key
      // colour 1 shows. Neighbours in a row or column differ, which exposes an area saved from the
      // wrong place.
      VideoMemory()[i] = static_cast<std::uint8_t>(i * 7 % 251 + 2);  // never 0 or 1
    }
    before = VideoMemory();
  }
  ~PointerTest() override {
    ResetPointer();
    ResetMouseInterface();
  }

  static void UseImage(std::uint16_t width, std::uint16_t height, std::vector<std::uint8_t> image) {
    Pointer.width = width;
    Pointer.height = height;
    Pointer.image = std::move(image);
    // The saved area is one column and one row larger than the image, 3 x 3 = 9 bytes for a 2 x 2
    // image, so this size has to follow width and height.
    Pointer.background.assign(std::size_t{width + 1U} * (height + 1U), 0);
  }
  static void MoveMouse(std::int16_t x, std::int16_t y) {
    Mouse.x = x;
    Mouse.y = y;
  }

  DisplayMemory before{};
};

TEST_F(PointerTest, DrawSavesOneColumnAndRowMoreAndKeysOutColourOne) {
  // Colour 1 is see-through. Of the four pixels only the 5 at (11, 20) and the 0 at (10, 21) reach
  // the display; 0 is an ordinary colour here.
  UseImage(2, 2, {1, 5, 0, 1});
  MoveMouse(10, 20);
  DrawPointer();
  DisplayMemory expected = before;
  expected[20 * 320 + 11] = 5;
  expected[21 * 320 + 10] = 0;
  EXPECT_EQ(VideoMemory(), expected);

  // The area is kept row by row, with the extra column at x = 12 and the extra row at y = 22.
  std::vector<std::uint8_t> saved;
  for (int y = 20; y <= 22; ++y) {
    for (int x = 10; x <= 12; ++x) saved.push_back(before[static_cast<std::size_t>(y * 320 + x)]);
  }
  EXPECT_EQ(Pointer.background, saved);
  EXPECT_EQ(Pointer.savedX, 10);
  EXPECT_EQ(Pointer.savedY, 20);

  ErasePointer();
  EXPECT_EQ(VideoMemory(), before);
}

TEST_F(PointerTest, AtTheBottomRightCornerOnlyTheHotSpotShows) {
  UseImage(16, 16, std::vector<std::uint8_t>(256, 0));
  MoveMouse(319, 199);
  DrawPointer();
  DisplayMemory expected = before;
  // Of 256 pixels one lies on the display. A pixel past the right edge would land at the start of
  // the next row, which the comparison of the whole memory catches.
  expected[199 * 320 + 319] = 0;
  EXPECT_EQ(VideoMemory(), expected);
  ErasePointer();
  EXPECT_EQ(VideoMemory(), before);
}

TEST_F(PointerTest, EraseBringsBackWhatWasThereBeforeTheDraw) {
  UseImage(3, 3, std::vector<std::uint8_t>(9, 200));
  MoveMouse(50, 60);
  DrawPointer();
  // Both changes are lost on purpose: erasing restores the full 4 x 4 area saved from (50, 60),
  // whose last corner is (53, 63).
  At(51, 61) = 99;  // drawn under the pointer
  At(53, 63) = 99;  // in the extra row and column
  ErasePointer();
  EXPECT_EQ(VideoMemory(), before);

  // This area overlaps the earlier one, so it comes out right only if position and background are
  // saved afresh by the draw.
  MoveMouse(52, 61);
  DrawPointer();
  ErasePointer();
  EXPECT_EQ(VideoMemory(), before);
}

TEST_F(PointerTest, AnEmptyImageDrawsNothingButStillSavesItsArea) {
  // Width 0 and height 4 still make an area of 1 x 5, the column x = 5 from row 5 to row 9.
  UseImage(0, 4, {});
  MoveMouse(5, 5);
  DrawPointer();
  EXPECT_EQ(VideoMemory(), before);
  EXPECT_EQ(Pointer.background, std::vector<std::uint8_t>({At(5, 5), At(5, 6), At(5, 7), At(5, 8),
                                                           At(5, 9)}));
}

class PointerFileTest : public PointerTest {
protected:
  // Turns the end of the program into a ProgramExit exception that a test can catch.
  CatchProgramExit exitHook;
};

TEST_F(PointerFileTest, LoadReadsTheSizeAndThePixels) {
  // Width and height are words with the low byte first, here 2 and 3, followed by 2 * 3 pixels.
  // The trailing 99 is not part of the image and is ignored.
  const TempFile file(std::vector<std::uint8_t>{2, 0, 3, 0, 1, 2, 3, 4, 5, 6, 99});
  LoadPointer(file.path());
  EXPECT_EQ(Pointer.width, 2);
  EXPECT_EQ(Pointer.height, 3);
  EXPECT_EQ(Pointer.image, std::vector<std::uint8_t>({1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Pointer.background.size(), 12U);
}

TEST_F(PointerFileTest, FileFailuresAreRuntimeErrors) {
  const TempFile shortHeader(std::vector<std::uint8_t>{2, 0, 3});
  const TempFile shortPixels(std::vector<std::uint8_t>{2, 0, 3, 0, 1, 2, 3, 4, 5});
  // Each buffer is one block of at most 65,535 bytes; 256 x 256 needs 257 x 257 for the area.
  const TempFile tooLarge(std::vector<std::uint8_t>{0, 1, 0, 1});
  // 32,768 by 0: there are no pixels to read, yet the size is refused.
  const TempFile tooWide(std::vector<std::uint8_t>{0, 0x80, 0, 0});
  // A missing file gives 2, a file that ends too early gives 100 whether in the header or in the
  // pixels, and a refused size gives 203. The 256 x 256 file holds no pixels, so 203 instead of
  // 100 shows that the size is judged before they are read.
  const struct {
    std::string name;
    std::uint16_t code;
  } cases[] = {{MissingFileName(), 2},
               {shortHeader.path(), 100},
               {shortPixels.path(), 100},
               {tooLarge.path(), 203},
               {tooWide.path(), 203}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadPointer(c.name);
      ADD_FAILURE() << "the load returned";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.runtimeErrorCode, c.code);
    }
  }
}

TEST_F(PointerFileTest, ShippedPointerIsAnOutlinedArrowFromItsHotSpot) {
  LoadPointer(std::string(QEP_BUILT_SUPPORT_DIR) + "/narrow.vsp");
  const int width = Pointer.width;
  const int height = Pointer.height;
  ASSERT_GT(width, 1);
  ASSERT_GT(height, 1);
  const auto pixel = [&](int x, int y) -> int {
    // Outside the image counts as see-through, so fill that touches the image's edge is reported
    // as open.
    if (x < 0 || y < 0 || x >= width || y >= height) return 1;
    return Pointer.image[static_cast<std::size_t>(y * width + x)];
  };
  EXPECT_EQ(pixel(0, 0), 0) << "the hot spot is drawn";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int colour = pixel(x, y);
      EXPECT_TRUE(colour == 0 || colour == 1 || colour == 15) << x << "," << y;
      if (colour != 15) continue;
      // Only the four straight neighbours are checked; an outline may step diagonally.
      constexpr std::pair<int, int> neighbours[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& [dx, dy] : neighbours) {
        EXPECT_NE(pixel(x + dx, y + dy), 1) << "fill open to the outside at " << x << "," << y;
      }
    }
  }
}

}  // namespace
