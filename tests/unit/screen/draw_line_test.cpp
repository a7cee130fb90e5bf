#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "screen/primitives.h"
#include "support/case_names.h"
#include "test_surface.h"

namespace {

constexpr std::uint8_t Ink = 4;

struct LineCase {
  int x1, y1, x2, y2;
  std::vector<Point> expected;  // row by row from the top
  friend void PrintTo(const LineCase& c, std::ostream* out) {
    *out << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
  }
};

// Every end point drawn here fits in 16 bits.
std::vector<Point> LinePixels(int x1, int y1, int x2, int y2) {
  TestSurface target;
  DrawLine(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
           static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2), Ink, target.surface());
  return target.SetPixels();
}

class DrawLineCaseTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrawLineCaseTest, SetsTheListedPixelsWhicheverEndComesFirst) {
  const LineCase& c = GetParam();
  EXPECT_EQ(LinePixels(c.x1, c.y1, c.x2, c.y2), c.expected);
  EXPECT_EQ(LinePixels(c.x2, c.y2, c.x1, c.y1), c.expected);
}

// Halfway minor positions round toward the larger coordinate: the middle pixels of the second
// group.
INSTANTIATE_TEST_SUITE_P(
    Lines, DrawLineCaseTest,
    ::testing::Values(
        LineCase{0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        LineCase{0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
        LineCase{1, 0, 0, 2, {{1, 0}, {1, 1}, {0, 2}}},
        LineCase{0, 1, 2, 0, {{2, 0}, {0, 1}, {1, 1}}},
        LineCase{0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        LineCase{-2, -1, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        LineCase{318, 0, 322, 2, {{318, 0}, {319, 1}}},
        LineCase{-10, 5, 5, -10, {}},
        LineCase{5, 5, 5, 5, {{5, 5}}},
        LineCase{320, 5, 320, 5, {}},
        LineCase{-1, 5, -1, 5, {}},
        LineCase{10, 7, 3, 7, RectPoints(3, 7, 10, 7)},
        LineCase{-5, 199, 400, 199, RectPoints(0, 199, 319, 199)},
        LineCase{400, 0, 330, 0, {}},
        LineCase{7, 250, 7, -3, RectPoints(7, 0, 7, 199)},
        LineCase{0, 300, 0, 200, {}},
        LineCase{319, -8, 319, 2, RectPoints(319, 0, 319, 2)},
        // Far past the right and the bottom edge: only the part on the surface.
        LineCase{310, 0, 32000, 5, RectPoints(310, 0, 319, 0)},
        LineCase{2, 196, 3, 32000, RectPoints(2, 196, 2, 199)},
        // From far above and left of the surface.
        LineCase{-32768, -32768, 1, 1, {{0, 0}, {1, 1}}}),
    [](const auto& info) {
      const LineCase& c = info.param;
      return SpanName(c.x1, c.y1, c.x2, c.y2);
    });

TEST(DrawLineTest, ScreenDiagonal) {
  const std::vector<Point> pixels = LinePixels(0, 0, 319, 199);
  ASSERT_EQ(pixels.size(), 320u);
  const std::vector<Point> head(pixels.begin(), pixels.begin() + 3);
  const std::vector<Point> tail(pixels.end() - 3, pixels.end());
  EXPECT_EQ(head, (std::vector<Point>{{0, 0}, {1, 1}, {2, 1}}));
  EXPECT_EQ(tail, (std::vector<Point>{{317, 198}, {318, 198}, {319, 199}}));
}

// A per-pixel model of the walk: the minor coordinate recomputed from the start for every step,
// each pixel clipped on its own, no early end.
std::vector<Point> ReferenceLine(int x1, int y1, int x2, int y2) {
  TestSurface target;
  const bool yMajor = std::abs(y2 - y1) > std::abs(x2 - x1);
  int a1 = yMajor ? y1 : x1, b1 = yMajor ? x1 : y1, a2 = yMajor ? y2 : x2, b2 = yMajor ? x2 : y2;
  if (a1 > a2) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const std::int64_t step = a1 == a2 ? 0 : (std::int64_t{b2 - b1} * 65536) / (a2 - a1);
  for (int m = a1; m <= a2; ++m) {
    const std::int64_t position = std::int64_t{b1} * 65536 + (m - a1) * step;
    const int n = static_cast<int>(std::floor((static_cast<double>(position) + 32768) / 65536));
    const int x = yMajor ? n : m, y = yMajor ? m : n;
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) target.at(x, y) = Ink;
  }
  return target.SetPixels();
}

TEST(DrawLineTest, RandomLinesMatchThePerPixelModelInEitherDirection) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> x(-400, 720), y(-300, 500);
  for (int i = 0; i < 3000; ++i) {
    const int x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
    const std::vector<Point> forward = LinePixels(x1, y1, x2, y2);
    ASSERT_EQ(forward, ReferenceLine(x1, y1, x2, y2))
        << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
    ASSERT_EQ(LinePixels(x2, y2, x1, y1), forward)
        << "(" << x2 << ", " << y2 << ") to (" << x1 << ", " << y1 << ")";
  }
}

// On the surface: one pixel per step of the major axis, both end points, and every pixel within
// half a pixel (and the truncation of the step) of the exact line.
TEST(DrawLineTest, RandomLinesOnTheSurfaceFollowTheExactLine) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x(0, 319), y(0, 199);
  for (int i = 0; i < 2000; ++i) {
    const auto x1 = static_cast<std::int16_t>(x(random)), y1 = static_cast<std::int16_t>(y(random));
    const auto x2 = static_cast<std::int16_t>(x(random)), y2 = static_cast<std::int16_t>(y(random));
    SCOPED_TRACE(::testing::Message() << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2
                                      << ")");
    TestSurface target;
    DrawLine(x1, y1, x2, y2, Ink, target.surface());
    EXPECT_EQ(target.at(x1, y1), Ink);
    EXPECT_EQ(target.at(x2, y2), Ink);
    const std::vector<Point> pixels = target.SetPixels();
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(std::max(dx, dy) + 1));
    for (const Point p : pixels) {
      const double offLine = dy > dx ? p.x - (x1 + double(x2 - x1) * (p.y - y1) / (y2 - y1))
                                     : p.y - (y1 + (dx == 0 ? 0.0 : double(y2 - y1) * (p.x - x1) /
                                                                         (x2 - x1)));
      ASSERT_LE(std::abs(offLine), 0.51) << p;
    }
  }
}

}  // namespace
