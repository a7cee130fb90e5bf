/*
 * Pins the size a picture gets in a square box and the pixels that remain or repeat when it is
 * resized.
 */
#include "sets/thumbnail.h"

#include <gtest/gtest.h>

namespace {

TEST(Thumbnail, FitsTheBoxByAWholeFactorOrReducedWithItsProportions) {
  struct Case {
    std::uint32_t width, height, box;
    ThumbnailSize size;
  };
  // The longer side decides the factor: 16 / 3 is 5, so 2 x 3 becomes 10 x 15 and the rest of the
  // box stays unused.
  const std::vector<Case> cases = {
      {40, 70, 128, {40, 70}},      // 128 / 70 is 1
      {40, 70, 256, {120, 210}},    // 256 / 70 is 3, not the 3.66 that would fill the box
      {1, 1, 256, {256, 256}},
      {64, 64, 256, {256, 256}},
      {255, 10, 128, {128, 5}},     // reduced: 10 * 128 / 255 = 5.02
      {255, 1, 128, {128, 1}},      // no side below 1
      {200, 100, 100, {100, 50}},
      {2, 3, 16, {10, 15}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitThumbnail(c.width, c.height, c.box), c.size)
        << c.width << " x " << c.height << " in " << c.box;
  }
}

TEST(Thumbnail, ResamplingRepeatsOrDropsWholePixels) {
  const std::vector<std::uint8_t> picture = {1, 2, 3,
                                             4, 5, 6};
  EXPECT_EQ(ResamplePixels(picture, 3, 2, {6, 4}),
            (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3,
                                       1, 1, 2, 2, 3, 3,
                                       4, 4, 5, 5, 6, 6,
                                       4, 4, 5, 5, 6, 6}));
  // Source column i * 3 / 2 rounded down gives columns 0 and 1, hence 1 and 2; sampling at pixel
  // centres would give 1 and 3.
  EXPECT_EQ(ResamplePixels(picture, 3, 2, {2, 1}), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(ResamplePixels(picture, 3, 2, {3, 2}), picture);
}

}  // namespace
