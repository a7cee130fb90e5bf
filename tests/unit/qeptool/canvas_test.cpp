/*
 * Compares DrawFrame with a plain copy, pixel by pixel, for several block sizes, canvas sizes and
 * positions. Each case builds a patterned block, works out the expected canvas without the drawing
 * code, and then checks the size and all the pixels of the result.
 */
#include "sets/canvas.h"

#include <gtest/gtest.h>

namespace {

// A block (width byte, height byte, pixels) whose pixel (x, y) is 1 + (x + 3y) mod 200, with 0
// in every seventh pixel.
std::vector<std::uint8_t> PatternBlock(std::uint8_t width, std::uint8_t height) {
  std::vector<std::uint8_t> block{width, height};
  for (int i = 0; i < width * height; ++i) {
    // In a block 5 wide, i = 8 is pixel (3, 1) and gets 1 + (3 + 3) = 7. The zeros test
    // see-through pixels, and the other values stay within 1 to 200.
    block.push_back(
        i % 7 == 0 ? std::uint8_t{0}
                   : static_cast<std::uint8_t>(1 + (i % width + 3 * (i / width)) % 200));
  }
  return block;
}

// The name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
struct Placement {
  const char* name;
  std::uint8_t blockWidth, blockHeight;
  std::uint16_t canvasWidth, canvasHeight;
  std::int16_t x, y;
};

class DrawFrameOnCanvas : public testing::TestWithParam<Placement> {};

// Reference: every pixel of the block inside the canvas, 0 left as the background.
TEST_P(DrawFrameOnCanvas, MatchesAPixelByPixelCopy) {
  const Placement& p = GetParam();
  const std::vector<std::uint8_t> block = PatternBlock(p.blockWidth, p.blockHeight);
  const FrameBlockRef frame{block, p.blockWidth, p.blockHeight};
  // Lies above the pattern's highest value, 200, so background and block pixels can't be confused.
  constexpr std::uint8_t Background = 250;
  std::vector<std::uint8_t> expected(std::size_t{p.canvasWidth} * p.canvasHeight, Background);
  for (int by = 0; by < p.blockHeight; ++by) {
    for (int bx = 0; bx < p.blockWidth; ++bx) {
      const int cx = p.x + bx;
      const int cy = p.y + by;
      // The pixels start after the two size bytes.
      const std::uint8_t pixel = block[std::size_t(2 + by * p.blockWidth + bx)];
      if (pixel != 0 && cx >= 0 && cy >= 0 && cx < p.canvasWidth && cy < p.canvasHeight) {
        expected[std::size_t(cy * p.canvasWidth + cx)] = pixel;
      }
    }
  }
  const Canvas canvas = DrawFrame(frame, p.canvasWidth, p.canvasHeight, p.x, p.y, Background);
  EXPECT_EQ(canvas.width, p.canvasWidth);
  EXPECT_EQ(canvas.height, p.canvasHeight);
  EXPECT_EQ(canvas.pixels, expected);
}

// The two cases placed away from the origin end exactly at the canvas's far corner: 4 + 5 = 9 by 3
// + 4 = 7, and 4 + 2 = 6 by 20 + 230 = 250. An error of one in either direction changes the
// picture.
INSTANTIATE_TEST_SUITE_P(Cases, DrawFrameOnCanvas,
                         testing::Values(Placement{"Fits", 5, 4, 5, 4, 0, 0},
                                         Placement{"BottomRightOfALargerCanvas", 5, 4, 9, 7, 4, 3},
                                         // Taller than the display: drawn in two bands.
                                         Placement{"TallerThanTheDisplay", 3, 255, 3, 255, 0, 0},
                                         Placement{"TallAndPlacedLow", 2, 230, 6, 250, 4, 20},
                                         Placement{"WidestAndTallest", 255, 255, 255, 255, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
