/*
 * Compares PictureScaler with a slow floating-point model of the same picture. The 320 x 200
 * pixels are enlarged by whole factors without blending, and the result is then sampled linearly
 * at the output size; ScaleTaps works this out for one axis. Noise supplies pictures whose
 * neighbours differ, so that a wrong source pixel or weight shows. The later tests compare the
 * scaler with itself: a partial redraw with a full one, and a display scaled through a colour
 * table with the picture converted first.
 */
#include "hosts/common/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Picture = std::vector<std::uint32_t>;

// A tap names two source pixels and the weight of the second in 256ths. Output i samples the
// enlarged row at (i + 0.5) * enlarged / output - 0.5. With 2 pixels, factor 1 and 4 outputs that
// is -0.25, 0.25, 0.75 and 1.25: the ends clamp to one pixel and the middle two weigh 64 and 192.
// With factor 2 and 3 outputs the middle one falls at 1.5, between the two blocks, and weighs 128;
// the others stay inside a block.
TEST(ScaleTaps, LinearSamplingAtCentresOfTheEnlargedPixels) {
  EXPECT_EQ(ScaleTaps(2, 1, 4),
            (std::vector<ScaleTap>{{0, 0, 0}, {0, 1, 64}, {0, 1, 192}, {1, 1, 0}}));
  EXPECT_EQ(ScaleTaps(2, 2, 3), (std::vector<ScaleTap>{{0, 0, 0}, {0, 1, 128}, {1, 1, 0}}));
  EXPECT_EQ(ScaleTaps(2, 2, 4), (std::vector<ScaleTap>{{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}}));
}

// The same seed gives the same picture on every run, so a failure can be repeated. The sum relies
// on unsigned wrap-around, and the lowest 8 bits, which vary least in such a generator, are
// dropped. Alpha stays at 255.
Picture Noise(unsigned seed) {
  Picture picture(PictureWidth_px * PictureHeight_px);
  for (std::uint32_t& pixel : picture) {
    seed = seed * 1103515245u + 12345u;
    pixel = 0xFF000000u | (seed >> 8 & 0xFFFFFFu);
  }
  return picture;
}

// The two steps done literally: enlarge by whole factors, then sample that linearly.
Picture Reference(const Picture& picture, PixelSize output) {
  const PixelSize factors = UpscaleFactors({0, 0, output.width, output.height});
  const int wide = PictureWidth_px * factors.width, high = PictureHeight_px * factors.height;
  // Reads the enlarged picture without building it: dividing by the factor leads back to the
  // source pixel. Clamping lets the x + 1 and y + 1 below run past the last column and row.
  const auto texel = [&](int x, int y, int shift) {
    x = std::clamp(x, 0, wide - 1), y = std::clamp(y, 0, high - 1);
    const std::uint32_t pixel =
        picture[std::size_t((y / factors.height) * PictureWidth_px + x / factors.width)];
    return double(pixel >> shift & 0xFF);
  };
  Picture shown(std::size_t(output.width) * std::size_t(output.height));
  for (int v = 0; v < output.height; ++v) {
    for (int u = 0; u < output.width; ++u) {
      // The halves line up pixel centres. When output and enlarged size agree, as 640 and 320 * 2
      // do, sx is exactly u and nothing blends. Without the maximum the first samples could be
      // negative, and fx with them.
      const double sx = std::max(0.0, (u + 0.5) * wide / output.width - 0.5);
      const double sy = std::max(0.0, (v + 0.5) * high / output.height - 0.5);
      const int x = int(sx), y = int(sy);
      const double fx = sx - x, fy = sy - y;
      std::uint32_t pixel = 0xFF000000u;
      for (int shift : {0, 8, 16}) {
        const double top = texel(x, y, shift) * (1 - fx) + texel(x + 1, y, shift) * fx;
        const double bottom = texel(x, y + 1, shift) * (1 - fx) + texel(x + 1, y + 1, shift) * fx;
        pixel |= std::uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << shift;
      }
      shown[std::size_t(v * output.width + u)] = pixel;
    }
  }
  return shown;
}

// Both pictures must have the same size, since b is read at every index of a.
int LargestChannelDifference(const Picture& a, const Picture& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int shift : {0, 8, 16, 24})
      largest = std::max(largest, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
  return largest;
}

const PixelRect WholePicture{0, 0, PictureWidth_px, PictureHeight_px};

TEST(PictureScaler, LooksLikeNearestEnlargingThenOneLinearStep) {
  const Picture picture = Noise(7);
  // 640 and 960 are whole multiples of 320, so blending is left to the rows there; 700 x 525 and
  // 1440 x 1080 blend both ways.
  for (const PixelSize output : {PixelSize{640, 480}, PixelSize{960, 720}, PixelSize{700, 525},
                                 PixelSize{320, 240}, PixelSize{1440, 1080}}) {
    PictureScaler scaler;
    scaler.SetOutput(output);
    Picture shown(std::size_t(output.width) * std::size_t(output.height), 0);
    EXPECT_EQ(scaler.Scale(PicturePixels(picture.data(), picture.size()), WholePicture,
                           shown.data(), output.width),
              (PixelRect{0, 0, output.width, output.height}));
    // Two 8-bit blending steps each round down.
    EXPECT_LE(LargestChannelDifference(shown, Reference(picture, output)), 2)
        << output.width << " x " << output.height;
  }
}

TEST(PictureScaler, RedrawsOnlyAroundTheChangedPixels) {
  // 720 / 200 = 3.6, so the rows are enlarged by 4 and then reduced, while the columns are a plain
  // 3.
  const PixelSize output{960, 720};  // 3 x 3.6
  PictureScaler scaler;
  scaler.SetOutput(output);
  const std::size_t size = std::size_t(output.width) * std::size_t(output.height);
  Picture before = Noise(1), after = before;
  const PixelRect changed{100, 50, 20, 10};
  for (int y = changed.y; y < changed.y + changed.height; ++y)
    for (int x = changed.x; x < changed.x + changed.width; ++x)
      after[std::size_t(y * PictureWidth_px + x)] ^= 0x00FFFFFFu;

  Picture shown(size), expected(size);
  // Fills the buffer from the old picture, so that the partial redraw has pixels to leave alone. A
  // stale or spoilt one would show in the comparison with the full redraw.
  scaler.Scale(PicturePixels(before.data(), before.size()), WholePicture, shown.data(), 960);
  const PixelRect written =
      scaler.Scale(PicturePixels(after.data(), after.size()), changed, shown.data(), 960);
  scaler.Scale(PicturePixels(after.data(), after.size()), WholePicture, expected.data(), 960);

  EXPECT_EQ(shown, expected);
  // The blocks of the changed pixels and at most one blended pixel on each side.
  EXPECT_GE(written.x, 300 - 1);
  // Columns 100 to 120 times 3 are 300 to 360, and rows 50 to 60 times 3.6 are 180 to 216.
  EXPECT_LE(written.x + written.width, 360 + 1);
  EXPECT_GE(written.y, 180 - 1);
  EXPECT_LE(written.y + written.height, 216 + 1);
  EXPECT_EQ(scaler.Scale(PicturePixels(after.data(), after.size()), {5, 5, 0, 0}, shown.data(), 960),
            PixelRect{});
}

// The display scaled through its colours in the window's own layout shows what the picture
// converted first shows, byte for byte in that layout, for a whole frame and a changed area.
TEST(PictureScaler, ScalesTheDisplayThroughColoursInAnyByteOrder) {
  DisplayMemory display{};
  unsigned seed = 3;
  for (std::uint8_t& index : display) {
    seed = seed * 1103515245u + 12345u;
    index = std::uint8_t(seed >> 16);
  }
  DacTable dac{};
  // A DAC entry has six bits, hence the remainder by 64.
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = std::uint8_t((i * 37 + i / 3) % 64);
  const PixelColours argb = DacColours(dac);
  Picture picture(display.size());
  for (std::size_t i = 0; i < display.size(); ++i) picture[i] = argb[display[i]];
  struct Layout {
    PixelLayout layout;
    std::uint32_t (*relaid)(std::uint32_t argb);
  };
  const Layout layouts[] = {
      // red in the low byte, the fourth byte padding
      {{0, 8, 16, 0},
       [](std::uint32_t p) { return (p >> 16 & 0xFFu) | (p & 0xFF00u) | (p & 0xFFu) << 16; }},
      // every channel a byte higher, alpha in the low byte
      {{24, 16, 8, 0xFFu}, [](std::uint32_t p) { return p << 8 | 0xFFu; }},
  };
  for (const Layout& layout : layouts) {
    const PixelColours colours = DacColours(dac, layout.layout);
    for (const PixelSize output :
         {PixelSize{640, 480}, PixelSize{700, 525}, PixelSize{2560, 1920}}) {
      for (const PixelRect changed : {WholePicture, PixelRect{101, 30, 40, 70}}) {
        // A new scaler and cleared buffers for each case: the part outside the changed area stays
        // 0, and no earlier case can fill it.
        PictureScaler scaler;
        scaler.SetOutput(output);
        const auto size = std::size_t(output.width) * std::size_t(output.height);
        Picture expected(size, 0), shown(size, 0);
        const PixelRect written = scaler.Scale(PicturePixels(picture.data(), picture.size()),
                                               changed, expected.data(), output.width);
        // A 0 marks a pixel that was not written and stays 0 in the other layout, so the
        // comparison also shows that both calls wrote the same pixels. This holds as long as no
        // written ARGB pixel is itself 0.
        for (std::uint32_t& pixel : expected) pixel = pixel ? layout.relaid(pixel) : 0;
        EXPECT_EQ(scaler.Scale(display, colours, changed, shown.data(), output.width), written);
        EXPECT_TRUE(shown == expected) << output.width << " x " << output.height
                                       << ", red at bit " << layout.layout.redShift
                                       << ", area at " << changed.x;
      }
    }
  }
}

}  // namespace
