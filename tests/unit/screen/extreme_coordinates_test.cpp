// Every primitive, blit and text draw, given coordinates and sizes across the whole signed 16-bit
// range, writes nothing outside its target: guard bytes on both sides of the surface (and after a
// filled buffer) must keep their pattern. A sanitizer build also checks every read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "font/bitmap_font.h"
#include "platform/video.h"
#include "screen/image_blocks.h"
#include "screen/primitives.h"

namespace {

constexpr std::uint8_t GuardByte = 0xA5;
constexpr std::uint8_t Ink = 0x5A;

// A surface with one surface's worth of guard bytes before and after it.
class GuardedSurface {
public:
  Surface surface() { return Surface{bytes_.data() + SurfaceBytes}; }
  bool GuardsIntact() const {
    const auto isGuard = [](std::uint8_t b) { return b == GuardByte; };
    return std::all_of(bytes_.begin(), bytes_.begin() + SurfaceBytes, isGuard) &&
           std::all_of(bytes_.end() - SurfaceBytes, bytes_.end(), isGuard);
  }

private:
  std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(3 * SurfaceBytes, GuardByte);
};

// The edges of the screen and of the 16-bit range.
const std::vector<std::int16_t> XValues = {-32768, -32767, -320, -1, 0, 160, 319, 320, 32766, 32767};
const std::vector<std::int16_t> YValues = {-32768, -32767, -200, -1, 0, 100, 199, 200, 32766, 32767};

std::vector<std::array<std::int16_t, 4>> CornerPairs() {
  std::vector<std::array<std::int16_t, 4>> pairs;
  for (const std::int16_t x1 : XValues) {
    for (const std::int16_t y1 : YValues) {
      for (const std::int16_t x2 : XValues) {
        for (const std::int16_t y2 : YValues) pairs.push_back({x1, y1, x2, y2});
      }
    }
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int> any(-32768, 32767);
  for (int i = 0; i < 2000; ++i) {
    pairs.push_back({static_cast<std::int16_t>(any(random)), static_cast<std::int16_t>(any(random)),
                     static_cast<std::int16_t>(any(random)), static_cast<std::int16_t>(any(random))});
  }
  return pairs;
}

using Primitive = std::function<void(const std::array<std::int16_t, 4>&, Surface)>;

const std::vector<std::pair<std::string, Primitive>> Primitives = {
    {"PutPixel", [](const auto& c, Surface s) { PutPixel(c[0], c[1], Ink, s); }},
    {"HorizontalLine", [](const auto& c, Surface s) { HorizontalLine(c[1], c[0], c[2], Ink, s); }},
    {"VerticalLine", [](const auto& c, Surface s) { VerticalLine(c[0], c[1], c[3], Ink, s); }},
    {"DrawLine", [](const auto& c, Surface s) { DrawLine(c[0], c[1], c[2], c[3], Ink, s); }},
    {"DrawRectangle", [](const auto& c, Surface s) { DrawRectangle(c[0], c[1], c[2], c[3], Ink, s); }},
    {"FillBar", [](const auto& c, Surface s) { FillBar(c[0], c[1], c[2], c[3], Ink, s); }},
};

TEST(ExtremeCoordinatesTest, PrimitivesWriteOnlyInsideTheSurface) {
  const auto pairs = CornerPairs();
  for (const auto& [name, draw] : Primitives) {
    SCOPED_TRACE(name);
    GuardedSurface target;
    for (const auto& corners : pairs) {
      draw(corners, target.surface());
      GetPixel(corners[0], corners[1], target.surface());
    }
    EXPECT_TRUE(target.GuardsIntact());
  }
}

// Sizes at the edges of the screen and of the range; a buffer of width x height is cut from the
// end of one allocation so that any read past it leaves the allocation.
const std::vector<std::int16_t> Sizes = {-32768, -1, 0, 1, 255, 256, 320, 321, 32767};
constexpr std::size_t LargestBuffer = std::size_t{32767} * 321;

ConstImageBuffer BufferOf(const std::vector<std::uint8_t>& storage, int width, int height) {
  const std::size_t size = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
  return ConstImageBuffer(storage).last(size);
}

TEST(ExtremeCoordinatesTest, BlitsWriteOnlyInsideTheSurface) {
  const std::vector<std::uint8_t> storage(LargestBuffer, Ink);
  for (const std::int16_t width : Sizes) {
    for (const std::int16_t height : Sizes) {
      if (std::size_t(std::max(width, std::int16_t{0})) *
              std::size_t(std::max(height, std::int16_t{0})) >
          LargestBuffer) {
        continue;  // 32767 x 32767 would need a gigabyte
      }
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      const ConstImageBuffer buffer = BufferOf(storage, width, height);
      GuardedSurface opaque, keyed;
      for (const std::int16_t x : XValues) {
        for (const std::int16_t y : YValues) {
          PutImage(x, y, width, height, buffer, opaque.surface());
          PutImageTransparent(x, y, width, height, buffer, 0, keyed.surface());
        }
      }
      EXPECT_TRUE(opaque.GuardsIntact());
      EXPECT_TRUE(keyed.GuardsIntact());
    }
  }
}

TEST(ExtremeCoordinatesTest, GetImageFillsExactlyItsRectangle) {
  GuardedSurface source;
  std::vector<std::uint8_t> buffer;
  for (const auto& c : CornerPairs()) {
    const long columns = std::max(0L, long{c[2]} - c[0] + 1);
    const long rows = std::max(0L, long{c[3]} - c[1] + 1);
    if (columns * rows > 65535) continue;  // a buffer is one heap block
    const std::size_t area = static_cast<std::size_t>(columns * rows);
    buffer.assign(area + 4096, GuardByte);
    GetImage(c[0], c[1], c[2], c[3], ImageBuffer(buffer).first(area), source.surface());
    ASSERT_TRUE(std::all_of(buffer.begin() + static_cast<long>(area), buffer.end(),
                            [](std::uint8_t b) { return b == GuardByte; }))
        << c[0] << ", " << c[1] << " to " << c[2] << ", " << c[3];
  }
}

// The display has no room for guards; what DrawPixelBlock changes must be exactly its block's
// part on the screen.
int OnScreen(int start, int length, int limit) {
  return std::max(0, std::min(start + length, limit) - std::max(start, 0));
}

TEST(ExtremeCoordinatesTest, DrawPixelBlockChangesOnlyItsPartOfTheDisplay) {
  for (const int side : {0, 1, 254, 255}) {
    std::vector<std::uint8_t> block(std::size_t(2 + side * side), Ink);
    block[0] = block[1] = static_cast<std::uint8_t>(side);
    for (const std::int16_t x : XValues) {
      for (const std::int16_t y : YValues) {
        ResetVideo();
        DrawPixelBlock(x, y, block);
        const auto changed = std::count(VideoMemory().begin(), VideoMemory().end(), Ink);
        EXPECT_EQ(changed, OnScreen(x, side, ScreenWidth) * OnScreen(y, side, ScreenHeight))
            << side << " x " << side << " at " << x << ", " << y;
      }
    }
  }
  ResetVideo();
}

// A font whose 256 glyphs fill their whole cells, 8 rows high: proportional, 255 pixels wide, or
// fixed at 8.
BitmapFont InkFont(std::uint8_t fixedWidth, Surface surface) {
  BitmapFont font;
  font.glyphHeight = 8;
  font.fixedWidth = fixedWidth;
  const std::size_t glyphBytes = fixedWidth != 0 ? 8 : 9;
  for (int g = 0; g < 256; ++g) {
    font.glyphData.insert(font.glyphData.end(), 8, 0xFF);
    if (fixedWidth == 0) font.glyphData.push_back(255);
  }
  font.glyphDataSize = static_cast<std::uint16_t>(256 * glyphBytes);
  font.spacing = 255;
  font.surface = surface;
  return font;
}

TEST(ExtremeCoordinatesTest, TextWritesOnlyInsideTheSurface) {
  const std::string longest(255, 'W');
  for (const std::uint8_t fixedWidth : std::initializer_list<std::uint8_t>{0, 8}) {
    SCOPED_TRACE(fixedWidth == 0 ? "proportional" : "fixed width");
    GuardedSurface target;
    BitmapFont font = InkFont(fixedWidth, target.surface());
    for (const std::int16_t x : XValues) {
      for (const std::int16_t y : YValues) {
        font.DrawText(x, y, longest, Ink, Ink + 1);
        font.DrawText(x, y, longest, Ink, Ink);
      }
    }
    EXPECT_TRUE(target.GuardsIntact());
  }
}

}  // namespace
