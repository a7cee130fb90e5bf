/*
 * Checks the routines that copy pixel rectangles to and from a 320 x 200 surface, above all how
 * they clip at its edges. The three drawing routines are called through one common signature, so a
 * single table of placements and one random comparison serve them all: the table states by hand
 * which part lands where, and the random runs compare with a plain per-pixel copy. Reading back
 * has a table of its own and a save and restore of an area that hangs over the edge. Tests that
 * draw on the display either fill it first or count on it being all 0.
 */
#include "screen/image_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/video.h"
#include "support/case_names.h"
#include "support/clean_machine.h"
#include "test_surface.h"

namespace {

// Non-zero, and different from its neighbours, so a shifted copy shows.
std::uint8_t PatternByte(int row, int column) {
  // The result lies in 1..250 for rows and columns from 0 up, so 0 is free to mean untouched or
  // off the surface. One column on adds 11 and one row on adds 37, both modulo 250.
  return static_cast<std::uint8_t>(1 + (row * 37 + column * 11) % 250);
}

std::vector<std::uint8_t> PatternBuffer(int width, int height) {
  std::vector<std::uint8_t> buffer(std::size_t(width) * std::size_t(height));
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) buffer[std::size_t(r * width + c)] = PatternByte(r, c);
  }
  return buffer;
}

// The two leading bytes hold the sides, which is why neither may exceed 255. They describe the
// full block even when pixels holds fewer than width * height bytes.
std::vector<std::uint8_t> PixelBlock(int width, int height, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> block(2 + pixels.size());
  block[0] = static_cast<std::uint8_t>(width);
  block[1] = static_cast<std::uint8_t>(height);
  std::copy(pixels.begin(), pixels.end(), block.begin() + 2);
  return block;
}

// The three blits, drawing a width x height buffer at (x, y) onto the display surface.
// PutImageTransparent's key never occurs in the pattern; DrawPixelBlock's 0 neither.
struct Blit {
  std::string name;
  std::function<void(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                     const std::vector<std::uint8_t>&)>
      draw;
  int maxSide;  // the largest width or height it can take
};

const std::vector<Blit> Blits = {
    {"PutImage",
     [](auto x, auto y, auto w, auto h, const std::vector<std::uint8_t>& buffer) {
       PutImage(x, y, w, h, buffer, DisplaySurface());
     },
     32767},
    {"PutImageTransparent",
     [](auto x, auto y, auto w, auto h, const std::vector<std::uint8_t>& buffer) {
       PutImageTransparent(x, y, w, h, buffer, 0, DisplaySurface());
     },
     32767},
    {"DrawPixelBlock",
     [](auto x, auto y, auto w, auto h, const std::vector<std::uint8_t>& buffer) {
       DrawPixelBlock(x, y, PixelBlock(w, h, buffer));
     },
     255},
};

// Where a clipped block lands: surface columns left..right and rows top..bottom receive the
// buffer from (firstColumn, firstRow) on. An empty placement (left > right) draws nothing.
struct Placement {
  int left, top, right, bottom;
  int firstColumn, firstRow;
};
// right and bottom lie before left and top, so no pixel tests as inside and the whole display is
// expected to stay 0.
constexpr Placement Nothing{0, 0, -1, -1, 0, 0};

struct EdgeCase {
  std::string name;
  std::int16_t x, y, width, height;
  Placement lands;
};

struct BlitCase {
  Blit blit;
  EdgeCase edge;
  friend void PrintTo(const BlitCase& c, std::ostream* out) {
    *out << c.blit.name << " of " << c.edge.width << " x " << c.edge.height << " at (" << c.edge.x
         << ", " << c.edge.y << ")";
  }
};

// Each placement is the block's intersection with the surface: at x = -3 a width of 10 covers
// columns -3 to 6, so 0 to 6 receive buffer columns 3 to 9. The same width at -9 still shows its
// last column, at -10 nothing.
const std::vector<EdgeCase> EdgeCases = {
    {"Inside", 100, 50, 7, 4, {100, 50, 106, 53, 0, 0}},
    {"LeftEdge", -3, 5, 10, 2, {0, 5, 6, 6, 3, 0}},
    {"RightEdge", 315, 5, 10, 2, {315, 5, 319, 6, 0, 0}},
    {"TopEdge", 5, -2, 3, 5, {5, 0, 7, 2, 0, 2}},
    {"BottomEdge", 5, 198, 3, 5, {5, 198, 7, 199, 0, 0}},
    {"TopLeftCorner", -3, -2, 10, 5, {0, 0, 6, 2, 3, 2}},
    {"BottomRightCorner", 300, 190, 40, 30, {300, 190, 319, 199, 0, 0}},
    {"LastColumnReachesColumnZero", -9, 0, 10, 3, {0, 0, 0, 2, 9, 0}},
    {"TallerThanTheSurface", 20, -10, 4, 230, {20, 0, 23, 199, 0, 10}},
    {"WiderThanTheSurface", -10, 0, 400, 2, {0, 0, 319, 1, 10, 0}},
    {"RightOfTheSurface", 320, 0, 5, 5, Nothing},
    {"BelowTheSurface", 0, 200, 5, 5, Nothing},
    {"EndsAtTheLeftEdge", -10, 0, 10, 5, Nothing},
    {"EndsAtTheTopEdge", 0, -4, 5, 4, Nothing},
    {"ZeroWidth", 5, 5, 0, 5, Nothing},
    {"ZeroHeight", 5, 5, 5, 0, Nothing},
    {"ZeroWidthOffTheTopLeft", -3, -3, 0, 5, Nothing},
    {"ZeroHeightOffTheTopLeft", -3, -3, 5, 0, Nothing},
};

// Every edge case through every blit that can take a block of its size.
std::vector<BlitCase> BlitCases() {
  std::vector<BlitCase> cases;
  for (const Blit& blit : Blits) {
    for (const EdgeCase& edge : EdgeCases) {
      // DrawPixelBlock takes its sides as bytes, so it misses the case 400 wide but keeps the one
      // 230 high.
      if (edge.width <= blit.maxSide && edge.height <= blit.maxSide) cases.push_back({blit, edge});
    }
  }
  return cases;
}

// WithParamInterface rather than TestWithParam, which derives from testing::Test itself and would
// give the fixture that base twice.
class BlitEdgeTest : public CleanMachineTest, public ::testing::WithParamInterface<BlitCase> {};

TEST_P(BlitEdgeTest, KeepsExactlyThePartOnTheSurface) {
  const Blit& blit = GetParam().blit;
  const EdgeCase& c = GetParam().edge;
  blit.draw(c.x, c.y, c.width, c.height, PatternBuffer(c.width, c.height));
  const Placement& p = c.lands;
  // The whole display is compared, so a write outside the placement fails as well as a missing one
  // inside it. For TopEdge, (5, 0) must hold buffer row 2, column 0, which is 1 + 74 = 75.
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const bool inside = x >= p.left && x <= p.right && y >= p.top && y <= p.bottom;
      const std::uint8_t expected =
          inside ? PatternByte(p.firstRow + y - p.top, p.firstColumn + x - p.left) : 0;
      ASSERT_EQ(VideoMemory()[std::size_t(y * ScreenWidth + x)], expected)
          << "(" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ImageBlocks, BlitEdgeTest, ::testing::ValuesIn(BlitCases()),
                         [](const auto& info) {
                           return info.param.blit.name + "_" + info.param.edge.name;
                         });

// A naive per-pixel copy: every source pixel whose destination lies on the surface, unless
// `skip` rejects it.
void ReferenceBlit(int x, int y, int width, int height, const std::vector<std::uint8_t>& buffer,
                   std::function<bool(std::uint8_t)> skip, TestSurface& target) {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int sx = x + c, sy = y + r;
      const std::uint8_t value = buffer[std::size_t(r * width + c)];
      if (sx >= 0 && sx < ScreenWidth && sy >= 0 && sy < ScreenHeight && !skip(value)) {
        target.at(sx, sy) = value;
      }
    }
  }
}

class RandomBlitTest : public CleanMachineTest {
protected:
  // The fixture is built anew for each test, so each starts from the same seed and a failing block
  // comes up again on the next run.
  std::mt19937 random{99};

  // Random bytes, a quarter of them 0 and a quarter 1.
  std::vector<std::uint8_t> RandomBuffer(int width, int height) {
    // Of the 384 values, 64 become 0 and 64 become 1 besides the plain 0 and 1, so each of the two
    // turns up 65 times in 384. That gives the keyed blits plenty of pixels to leave out.
    std::uniform_int_distribution<int> byte(-128, 255);
    std::vector<std::uint8_t> buffer(std::size_t(width) * std::size_t(height));
    for (auto& b : buffer) {
      const int v = byte(random);
      b = static_cast<std::uint8_t>(v < -64 ? 0 : v < 0 ? 1 : v);
    }
    return buffer;
  }

  // Runs `draw` over the display, which starts as a pattern, against the reference. With
  // shortBlocks, draw gets only a random first part of the buffer, and the reference the whole
  // buffer with the rest 0.
  template <typename Draw>
  void Check(int maxSide, std::function<bool(std::uint8_t)> skip, Draw draw,
             bool shortBlocks = false) {
    // x and y reach far enough out for blocks to hang over each edge or miss the surface
    // altogether, and a side of 0 can come up too.
    std::uniform_int_distribution<int> side(0, maxSide), x(-300, 340), y(-280, 220);
    for (int i = 0; i < 400; ++i) {
      // Sides and positions all fit in 16 bits.
      const auto width = static_cast<std::int16_t>(side(random));
      const auto height = static_cast<std::int16_t>(std::min(side(random), 260));
      const auto left = static_cast<std::int16_t>(x(random));
      const auto top = static_cast<std::int16_t>(y(random));
      std::vector<std::uint8_t> buffer = RandomBuffer(width, height);
      // stored may be anything from 0 to the full size, both included; at 0 a pixel block is left
      // with its two dimension bytes alone.
      const auto stored = shortBlocks ? std::uniform_int_distribution<std::size_t>(
                                            0, buffer.size())(random)
                                      : buffer.size();
      // The order matters: the tail is zeroed while the buffer is still whole, ReferenceBlit then
      // indexes all width * height bytes, and only after that is the buffer cut to what draw may
      // see.
      std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(stored), buffer.end(), 0);
      TestSurface expected;
      for (int p = 0; p < SurfaceBytes; ++p)
        expected.bytes[std::size_t(p)] = PatternByte(p / 320, p % 320);
      std::copy(expected.bytes.begin(), expected.bytes.end(), VideoMemory().begin());
      ReferenceBlit(left, top, width, height, buffer, skip, expected);
      buffer.resize(stored);
      draw(left, top, width, height, buffer);
      ASSERT_TRUE(std::equal(expected.bytes.begin(), expected.bytes.end(), VideoMemory().begin()))
          << width << " x " << height << " at (" << left << ", " << top << ")";
    }
  }
};

TEST_F(RandomBlitTest, PutImageMatchesPerPixelCopy) {
  Check(
      400, [](std::uint8_t) { return false; },
      [](auto x, auto y, auto w, auto h, const auto& b) {
        PutImage(x, y, w, h, b, DisplaySurface());
      });
}

TEST_F(RandomBlitTest, PutImageTransparentMatchesPerPixelCopy) {
  // The key is 1 and not 0, so a blit that took 0 for transparent whatever its key would fail.
  Check(
      400, [](std::uint8_t v) { return v == 1; },
      [](auto x, auto y, auto w, auto h, const auto& b) {
        PutImageTransparent(x, y, w, h, b, 1, DisplaySurface());
      });
}

TEST_F(RandomBlitTest, DrawPixelBlockMatchesPerPixelCopy) {
  Check(
      255, [](std::uint8_t v) { return v == 0; },
      [](auto x, auto y, auto w, auto h, const auto& b) {
        DrawPixelBlock(x, y, PixelBlock(w, h, b));
      });
}

// A record whose pixel count wrapped holds fewer pixels than its dimension bytes describe; the
// block, which holds only those, draws as if the rest were stored as 0. The block is exactly as
// long as its bytes, so a read beyond them shows under the address sanitizer.
TEST_F(RandomBlitTest, DrawPixelBlockDrawsMissingPixelsAsTransparent) {
  Check(
      255, [](std::uint8_t v) { return v == 0; },
      [](auto x, auto y, auto w, auto h, const auto& b) {
        DrawPixelBlock(x, y, PixelBlock(w, h, b));
      },
      true);
}

using ImageBlocksTest = CleanMachineTest;

TEST_F(ImageBlocksTest, TransparentKeyKeepsTheSurfaceAndZeroIsWritten) {
  TestSurface target;
  std::fill(target.bytes.begin(), target.bytes.end(), 9);
  // Row 0 is 1, 0 and row 1 is 2, 1; with key 1 the corners (10, 10) and (11, 11) keep their 9.
  const std::vector<std::uint8_t> image{1, 0, 2, 1};
  PutImageTransparent(10, 10, 2, 2, image, 1, target.surface());
  EXPECT_EQ(target.at(10, 10), 9);
  EXPECT_EQ(target.at(11, 10), 0);
  EXPECT_EQ(target.at(10, 11), 2);
  EXPECT_EQ(target.at(11, 11), 9);
}

TEST_F(ImageBlocksTest, PixelBlockLeavesZeroPixelsAsTheyWere) {
  std::fill(VideoMemory().begin(), VideoMemory().end(), 9);
  DrawPixelBlock(0, 0, std::vector<std::uint8_t>{2, 2, 0, 5, 6, 0});
  EXPECT_EQ(VideoMemory()[0], 9);
  EXPECT_EQ(VideoMemory()[1], 5);
  EXPECT_EQ(VideoMemory()[320], 6);
  EXPECT_EQ(VideoMemory()[321], 9);
  const std::vector<std::uint8_t> blank = PixelBlock(30, 30, std::vector<std::uint8_t>(900, 0));
  DrawPixelBlock(100, 100, blank);
  // The search starts at 640 to pass over rows 0 and 1, which hold the 5 and the 6 of the first
  // block.
  EXPECT_TRUE(std::all_of(VideoMemory().begin() + 640, VideoMemory().end(),
                          [](std::uint8_t b) { return b == 9; }));
}

struct GetImageCase {
  std::int16_t x1, y1, x2, y2;
  std::vector<Point> reads;  // in the order the buffer receives them
  friend void PrintTo(const GetImageCase& c, std::ostream* out) {
    *out << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
  }
};

class GetImageTest : public ::testing::TestWithParam<GetImageCase> {};

TEST_P(GetImageTest, FillsOneByteForEachPointRowByRow) {
  const GetImageCase& c = GetParam();
  TestSurface source;
  for (int p = 0; p < SurfaceBytes; ++p)
    source.bytes[std::size_t(p)] = PatternByte(p / 320, p % 320);
  constexpr std::uint8_t Untouched = 0xEE;
  // The four spare bytes must survive. For a reversed corner pair reads is empty, and they then
  // show that nothing at all was written.
  std::vector<std::uint8_t> buffer(c.reads.size() + 4, Untouched);
  GetImage(c.x1, c.y1, c.x2, c.y2, buffer, source.surface());
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    const Point p = c.reads[i];
    // A point off the surface is stored as 0 and not left out, so the rows keep their width: from
    // (318, -1) to (320, 0) the buffer gets 0, 0, 0, 249, 10, 0.
    const bool on = p.x >= 0 && p.x < ScreenWidth && p.y >= 0 && p.y < ScreenHeight;
    EXPECT_EQ(buffer[i], on ? source.at(p.x, p.y) : 0) << "byte " << i << " from " << p;
  }
  for (std::size_t i = c.reads.size(); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], Untouched);
}

INSTANTIATE_TEST_SUITE_P(
    ImageBlocks, GetImageTest,
    ::testing::Values(GetImageCase{5, 5, 7, 6, {{5, 5}, {6, 5}, {7, 5}, {5, 6}, {6, 6}, {7, 6}}},
                      GetImageCase{9, 4, 9, 4, {{9, 4}}},
                      GetImageCase{5, 6, 7, 5, {}},
                      GetImageCase{7, 5, 5, 6, {}},
                      GetImageCase{318, -1, 320, 0,
                                   {{318, -1}, {319, -1}, {320, -1}, {318, 0}, {319, 0}, {320, 0}}}),
    [](const auto& info) {
      const GetImageCase& c = info.param;
      return SpanName(c.x1, c.y1, c.x2, c.y2);
    });

TEST_F(ImageBlocksTest, SavedAreaPastTheRightEdgeIsRestoredExactly) {
  for (int p = 0; p < SurfaceBytes; ++p)
    VideoMemory()[std::size_t(p)] = PatternByte(p / 320, p % 320);
  const DisplayMemory before = VideoMemory();
  const int x1 = 310, y1 = 190, x2 = 330, y2 = 205;
  // Corners are inclusive, so this is 21 x 16 = 336 bytes, of which just the 10 x 10 on the
  // surface hold picture pixels.
  std::vector<std::uint8_t> saved((x2 - x1 + 1) * (y2 - y1 + 1));
  GetImage(x1, y1, x2, y2, saved, DisplaySurface());
  // With the display wiped, pixels found in the rectangle can only have come out of saved; before
  // keeps the old ones for the comparison.
  std::fill(VideoMemory().begin(), VideoMemory().end(), 0);
  PutImage(x1, y1, x2 - x1 + 1, y2 - y1 + 1, saved, DisplaySurface());
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const bool inRect = x >= x1 && y >= y1;
      const auto at = std::size_t(y * 320 + x);
      ASSERT_EQ(VideoMemory()[at], inRect ? before[at] : 0) << "(" << x << ", " << y << ")";
    }
  }
}

}  // namespace
