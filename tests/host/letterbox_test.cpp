/*
 * Checks the geometry between a window and the 4:3 picture centred in it: the window's first size,
 * the picture's rectangle, the factors that enlarge the picture to it, and the way back from a
 * pointer to mouse driver coordinates. The pointer tests build on the rectangle the PictureRect
 * test expects: in 800 x 480 the picture starts at x = 80, so 79 lies on the bar and 80 on the
 * picture.
 */
#include "hosts/common/letterbox.h"

#include <gtest/gtest.h>

namespace {

// The smaller of the counts across and down decides: 1280 x 1024 leaves 1152 x 921.6, which is 3
// across and 3 down, so 960 x 720.
TEST(DefaultWindowSize, LargestMultipleOf320x240InNinetyPercentOfTheDesktop) {
  struct Case {
    PixelSize desktop, expected;
  };
  const Case cases[] = {
      {{1920, 1080}, {1280, 960}},   // 1728 x 972 usable: 5 across, 4 down
      {{1280, 1024}, {960, 720}},
      {{2560, 1440}, {1600, 1200}},
      {{3840, 2160}, {2560, 1920}},
      {{1422, 1080}, {960, 720}},    // 1280 across needs 1422.2
      {{1423, 1080}, {1280, 960}},
      {{800, 600}, {640, 480}},
      {{640, 480}, {640, 480}},      // never below 640 x 480
      {{0, 0}, {640, 480}},          // desktop size unknown
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultWindowSize(c.desktop), c.expected)
        << c.desktop.width << " x " << c.desktop.height;
}

TEST(PictureRect, LargestCentredFourToThree) {
  struct Case {
    PixelSize drawable;
    PixelRect expected;
  };
  const Case cases[] = {
      {{640, 480}, {0, 0, 640, 480}},
      {{800, 480}, {80, 0, 640, 480}},     // bars left and right
      {{640, 600}, {0, 60, 640, 480}},     // bars above and below
      {{1920, 1080}, {240, 0, 1440, 1080}},
      {{641, 481}, {0, 0, 641, 480}},
      {{801, 480}, {80, 0, 640, 480}},     // an odd spare column goes to the right
  };
  for (const Case& c : cases)
    EXPECT_EQ(PictureRect(c.drawable), c.expected)
        << c.drawable.width << " x " << c.drawable.height;
}

// The picture has 320 x 200 pixels and each factor is rounded up: 1440 / 320 = 4.5 gives 5 and
// 1080 / 200 = 5.4 gives 6. An empty rectangle still gets factors of 1.
TEST(UpscaleFactors, SmallestWholeFactorsReachingThePicture) {
  struct Case {
    PixelRect picture;
    PixelSize expected;
  };
  const Case cases[] = {
      {{0, 0, 640, 480}, {2, 3}},
      {{80, 0, 1440, 1080}, {5, 6}},
      {{0, 0, 320, 240}, {1, 2}},
      {{0, 0, 100, 75}, {1, 1}},
      {{0, 0, 0, 0}, {1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpscaleFactors(c.picture), c.expected)
        << c.picture.width << " x " << c.picture.height;
}

// The driver counts 640 columns and 200 rows whatever the window's size. For (400, 240) in 800 x
// 480, 400 - 80 = 320 and 240 * 200 / 480 = 100.
TEST(MapPointer, ThroughTheLetterboxIntoDriverCoordinates) {
  struct Case {
    int x, y;
    PixelSize window, drawable;
    DriverPosition expected;
  };
  // Pointer positions are in window units and the picture in drawable pixels; the retina pair has
  // two pixels to a unit.
  const PixelSize plain{640, 480}, wide{800, 480}, retinaWindow{640, 480}, retina{1280, 960};
  const Case cases[] = {
      {0, 0, plain, plain, {0, 0}},
      {639, 479, plain, plain, {639, 199}},
      {572, 156, plain, plain, {572, 65}},    // over the "+" beside "S Frame"
      {321, 239, plain, plain, {321, 99}},
      {-10, -10, plain, plain, {0, 0}},       // outside the window: clamped
      {700, 500, plain, plain, {639, 199}},
      {79, 240, wide, wide, {0, 100}},        // on the left bar
      {80, 240, wide, wide, {0, 100}},
      {400, 240, wide, wide, {320, 100}},
      {719, 479, wide, wide, {639, 199}},
      {799, 0, wide, wide, {639, 0}},         // on the right bar
      {320, 240, retinaWindow, retina, {320, 100}},
      {639, 479, retinaWindow, retina, {639, 199}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapPointer(c.x, c.y, c.window, c.drawable), c.expected)
        << "(" << c.x << ", " << c.y << ") in " << c.window.width << " x " << c.window.height;
}

// The right and bottom edges are exclusive: with the picture at 80 and 640 wide, 719 is its last
// column and 720 the bar.
TEST(PointerOnPicture, FalseOnTheBars) {
  const PixelSize wide{800, 480};
  EXPECT_FALSE(PointerOnPicture(79, 10, wide, wide));
  EXPECT_TRUE(PointerOnPicture(80, 10, wide, wide));
  EXPECT_TRUE(PointerOnPicture(719, 479, wide, wide));
  EXPECT_FALSE(PointerOnPicture(720, 0, wide, wide));
  EXPECT_FALSE(PointerOnPicture(400, 480, wide, wide));
}

}  // namespace
