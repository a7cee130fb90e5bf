/*
 * Draws on an off-screen surface that starts as zeros and compares the list of pixels that changed
 * with the list expected, so a stray pixel fails a test as surely as a missing one. Each DrawCase
 * pairs a drawing call with its points, and DrawTest runs them on a fresh TestSurface. Expected
 * lists must run row by row without repeats, the order SetPixels yields; RectPoints and Points
 * both give it. Reading pixels and overwriting old colours are tested apart from the table.
 */
#include "screen/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "test_surface.h"

namespace {

// Must not be 0, since SetPixels takes 0 for an undrawn pixel.
constexpr std::uint8_t Ink = 9;

struct DrawCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  std::string name;
  std::function<void(Surface)> draw;
  std::vector<Point> expected;  // every pixel that becomes Ink
  friend void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }
};

// Sorting brings equal points together, which std::unique needs because it drops only adjacent
// repeats. The comparison is spelled out since Point's own ordering goes by x first, while
// SetPixels goes by row.
std::vector<Point> Points(std::initializer_list<std::vector<Point>> parts) {
  std::vector<Point> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  std::sort(all.begin(), all.end(), [](Point a, Point b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

// The corners must come in ascending order, as RectPoints gives nothing for reversed ones. The
// sides share corners that Points drops: (2, 3)-(6, 8) gives 5 + 5 + 6 + 6 - 4 = 18 points.
std::vector<Point> Outline(int x1, int y1, int x2, int y2) {
  return Points({RectPoints(x1, y1, x2, y1), RectPoints(x1, y2, x2, y2), RectPoints(x1, y1, x1, y2),
                 RectPoints(x2, y1, x2, y2)});
}

// An empty list means the call must draw nothing. Clipping cuts a shape and does not move its
// sides: the rectangle (-5, 190)-(10, 250) keeps its top row and right column, but gets no line
// along the left or bottom edge.
const std::vector<DrawCase> DrawCases = {
    {"PutPixelLastByte", [](Surface s) { PutPixel(319, 199, Ink, s); }, {{319, 199}}},
    {"PutPixelFirstByte", [](Surface s) { PutPixel(0, 0, Ink, s); }, {{0, 0}}},
    {"PutPixelOffEachEdge",
     [](Surface s) {
       // Unclipped, this would land on byte 320, which is pixel (0, 1), and show up in the list.
       PutPixel(320, 0, Ink, s);
       PutPixel(-1, 0, Ink, s);
       PutPixel(0, 200, Ink, s);
       PutPixel(0, -1, Ink, s);
       PutPixel(-32768, 32767, Ink, s);
     },
     {}},
    {"HorizontalLineClippedBothEnds", [](Surface s) { HorizontalLine(5, -10, 400, Ink, s); },
     RectPoints(0, 5, 319, 5)},
    {"HorizontalLineOnePixel", [](Surface s) { HorizontalLine(5, 10, 10, Ink, s); }, {{10, 5}}},
    {"HorizontalLineEndsNotReordered",
     [](Surface s) {
       HorizontalLine(5, 10, 9, Ink, s);
       HorizontalLine(5, 20, 3, Ink, s);
       // The ends lie beyond opposite edges. Swapping them would fill the whole row; clipping them
       // leaves 319 to 0, still reversed and so empty.
       HorizontalLine(5, 400, -10, Ink, s);
     },
     {}},
    {"HorizontalLineRowOff",
     [](Surface s) {
       HorizontalLine(200, 0, 319, Ink, s);
       HorizontalLine(-1, 0, 319, Ink, s);
     },
     {}},
    {"HorizontalLineBothEndsOffOneSide",
     [](Surface s) {
       // Merely clamping both ends into the row would turn -20..-1 into 0..0 and leave a pixel at
       // the edge.
       HorizontalLine(5, -20, -1, Ink, s);
       HorizontalLine(5, 320, 400, Ink, s);
     },
     {}},
    {"HorizontalLineReachingEdges",
     [](Surface s) {
       HorizontalLine(0, -3, 2, Ink, s);
       HorizontalLine(199, 317, 500, Ink, s);
     },
     Points({RectPoints(0, 0, 2, 0), RectPoints(317, 199, 319, 199)})},
    {"VerticalLineEndsNotReordered",
     [](Surface s) {
       VerticalLine(7, 10, 5, Ink, s);
       VerticalLine(7, 300, -10, Ink, s);
     },
     {}},
    {"VerticalLineClippedAtTop", [](Surface s) { VerticalLine(7, -3, 2, Ink, s); },
     RectPoints(7, 0, 7, 2)},
    {"VerticalLineClippedAtBottom", [](Surface s) { VerticalLine(319, 197, 250, Ink, s); },
     RectPoints(319, 197, 319, 199)},
    {"VerticalLineColumnOff",
     [](Surface s) {
       VerticalLine(320, 0, 199, Ink, s);
       VerticalLine(-1, 0, 199, Ink, s);
     },
     {}},
    {"RectangleOnePixel", [](Surface s) { DrawRectangle(10, 10, 10, 10, Ink, s); }, {{10, 10}}},
    {"RectangleOutline", [](Surface s) { DrawRectangle(2, 3, 6, 8, Ink, s); }, Outline(2, 3, 6, 8)},
    {"RectangleCornersInAnyOrder", [](Surface s) { DrawRectangle(6, 3, 2, 8, Ink, s); },
     Outline(2, 3, 6, 8)},
    {"RectangleFlatIsOneLine", [](Surface s) { DrawRectangle(4, 9, 12, 9, Ink, s); },
     RectPoints(4, 9, 12, 9)},
    {"RectangleAroundTheSurface", [](Surface s) { DrawRectangle(-5, -5, 400, 300, Ink, s); }, {}},
    {"RectanglePartlyOff", [](Surface s) { DrawRectangle(-5, 190, 10, 250, Ink, s); },
     Points({RectPoints(0, 190, 10, 190), RectPoints(10, 190, 10, 199)})},
    {"FillBarCornersInAnyOrder", [](Surface s) { FillBar(10, 20, 5, 15, Ink, s); },
     RectPoints(5, 15, 10, 20)},
    {"FillBarWholeSurface", [](Surface s) { FillBar(-5, -5, 400, 300, Ink, s); },
     RectPoints(0, 0, 319, 199)},
    {"FillBarFullRows", [](Surface s) { FillBar(400, 12, -5, 10, Ink, s); },
     RectPoints(0, 10, 319, 12)},
    {"FillBarClippedLeftAndBottom", [](Surface s) { FillBar(-4, 197, 1, 260, Ink, s); },
     RectPoints(0, 197, 1, 199)},
    {"FillBarOffEachEdge",
     [](Surface s) {
       FillBar(320, 0, 400, 10, Ink, s);
       FillBar(-40, 0, -1, 10, Ink, s);
       FillBar(0, 200, 10, 300, Ink, s);
       FillBar(0, -10, 10, -1, Ink, s);
     },
     {}},
};

class DrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawTest, SetsExactlyTheExpectedPixels) {
  TestSurface target;
  GetParam().draw(target.surface());
  EXPECT_EQ(target.SetPixels(), GetParam().expected);
  // The list above shows where something was drawn, not its colour, so the values are checked
  // here.
  for (const Point p : target.SetPixels()) ASSERT_EQ(target.at(p.x, p.y), Ink) << p;
}

INSTANTIATE_TEST_SUITE_P(Primitives, DrawTest, ::testing::ValuesIn(DrawCases),
                         [](const auto& info) { return info.param.name; });

TEST(GetPixelTest, ReadsInsideAndGivesZeroOffTheSurface) {
  TestSurface target;
  // No byte holds 0, so a 0 below cannot have been read from a wrong address: (320, 0) would reach
  // pixel (0, 1), which holds 7.
  std::fill(target.bytes.begin(), target.bytes.end(), 7);
  target.at(0, 0) = 1;
  target.at(319, 199) = 2;
  EXPECT_EQ(GetPixel(0, 0, target.surface()), 1);
  EXPECT_EQ(GetPixel(319, 199, target.surface()), 2);
  EXPECT_EQ(GetPixel(100, 50, target.surface()), 7);
  for (const auto& [x, y] : std::initializer_list<std::pair<std::int16_t, std::int16_t>>{
           {-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, -32768}, {32767, 32767}}) {
    EXPECT_EQ(GetPixel(x, y, target.surface()), 0) << Point{x, y};
  }
}

TEST(PrimitivesTest, ColourReplacesWhatWasThere) {
  TestSurface target;
  std::fill(target.bytes.begin(), target.bytes.end(), 200);
  // Colour 0 is drawn like any other, not treated as transparent. The 200 left at x = 3 shows that
  // neither call ran too far.
  FillBar(0, 0, 1, 0, 0, target.surface());
  PutPixel(2, 0, 255, target.surface());
  EXPECT_EQ(target.at(0, 0), 0);
  EXPECT_EQ(target.at(1, 0), 0);
  EXPECT_EQ(target.at(2, 0), 255);
  EXPECT_EQ(target.at(3, 0), 200);
}

}  // namespace
