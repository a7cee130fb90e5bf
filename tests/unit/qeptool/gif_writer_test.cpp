#include "formats/gif_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "support/gif_frames.h"
#include "support/temp_folder.h"

namespace {

// 256 different colours; entries 7 and 9 are the same one.
Rgb8Palette DistinctPalette() {
  Rgb8Palette palette{};
  for (std::size_t i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<std::uint8_t>(i);
    palette[i * 3 + 1] = static_cast<std::uint8_t>(255 - i);
    palette[i * 3 + 2] = static_cast<std::uint8_t>(i * 37);
  }
  std::copy(palette.begin() + 21, palette.begin() + 24, palette.begin() + 27);
  return palette;
}

struct Animation {
  const char* name;
  std::uint16_t width, height;
  ColourZero zero;
  std::vector<std::vector<std::uint8_t>> frames;
};

std::vector<std::uint8_t> Noise(std::size_t size, unsigned colours, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> pixels(size);
  for (auto& p : pixels) p = static_cast<std::uint8_t>(random() % colours);
  return pixels;
}

// Frame after frame of one canvas, with a square of it changed each time.
std::vector<std::vector<std::uint8_t>> MovingSquare(std::uint16_t width, std::uint16_t height,
                                                    std::uint8_t ground, std::uint8_t square) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (int f = 0; f < 4; ++f) {
    std::vector<std::uint8_t> pixels(std::size_t{width} * height, ground);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) pixels[std::size_t((y + f) * width + x + 2 * f)] = square;
    }
    frames.push_back(std::move(pixels));
  }
  return frames;
}

std::vector<Animation> Animations() {
  std::vector<Animation> all;
  all.push_back(
      {"MovingSquareOverTwoColours", 12, 8, ColourZero::Opaque, MovingSquare(12, 8, 3, 200)});
  all.push_back({"RepeatedFramesAndEqualColours",
                 4,
                 2,
                 ColourZero::Opaque,
                 {{7, 9, 7, 9, 1, 1, 1, 1}, {7, 9, 7, 9, 1, 1, 1, 1}, {9, 9, 9, 9, 1, 1, 1, 1}}});
  all.push_back({"EveryColourInNoise",
                 64,
                 64,
                 ColourZero::Opaque,
                 {Noise(4096, 256, 1), Noise(4096, 256, 2), Noise(4096, 256, 2)}});
  // Enough pixels that the codes run out and the dictionary starts again.
  all.push_back(
      {"FullDictionary", 255, 255, ColourZero::Opaque, {Noise(65025, 16, 3), Noise(65025, 3, 4)}});
  all.push_back(
      {"ColourZeroSeeThroughMoving", 12, 8, ColourZero::Transparent, MovingSquare(12, 8, 0, 5)});
  all.push_back({"ColourZeroSeeThroughEverywhereAtTheEnd",
                 3,
                 2,
                 ColourZero::Transparent,
                 {{1, 2, 3, 4, 5, 6}, {0, 2, 0, 4, 0, 6}, {0, 0, 0, 0, 0, 0}}});
  all.push_back({"OneFrame", 5, 1, ColourZero::Opaque, {{0, 1, 2, 3, 4}}});
  return all;
}

class GifWriter : public testing::TestWithParam<Animation> {};

// giflib decodes the file and the frames are drawn as a looping browser draws them, twice over.
TEST_P(GifWriter, DecodesToTheFramesItWasGivenTurnAfterTurn) {
  const Animation& a = GetParam();
  const Rgb8Palette palette = DistinctPalette();
  std::vector<GifFrame> frames;
  for (std::size_t f = 0; f < a.frames.size(); ++f) {
    frames.push_back({a.frames[f], static_cast<std::uint16_t>(f + 2)});
  }
  TempFolder folder;
  const std::vector<std::uint8_t> gif =
      EncodeAnimatedGif(a.width, a.height, palette, frames, a.zero);
  WriteBytes(folder / "a.gif", gif);
  const ShownGif shown = ReadShownGif(folder / "a.gif", 2);
  ASSERT_EQ(shown.width, a.width);
  ASSERT_EQ(shown.height, a.height);
  EXPECT_EQ(shown.loopsForever, a.frames.size() > 1);
  ASSERT_EQ(shown.frames.size(), 2 * a.frames.size());
  const std::vector<std::uint8_t> palette8(palette.begin(), palette.end());
  for (std::size_t n = 0; n < shown.frames.size(); ++n) {
    const std::size_t f = n % a.frames.size();
    EXPECT_EQ(shown.frames[n],
              IndicesAsRgba(a.frames[f], palette8, a.zero == ColourZero::Transparent))
        << "frame " << f << " of turn " << n / a.frames.size();
    if (n < a.frames.size()) {
      EXPECT_EQ(shown.delays_cs[n], static_cast<int>(f + 2));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GifWriter, testing::ValuesIn(Animations()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifWriter, AFrameOfFewChangesCostsLessThanAWholeOne) {
  const Rgb8Palette palette = DistinctPalette();
  std::vector<std::uint8_t> first = Noise(64 * 64, 256, 5);
  std::vector<std::uint8_t> second = first;
  second[100] = static_cast<std::uint8_t>(second[100] + 1);
  const auto one = EncodeAnimatedGif(64, 64, palette, std::vector<GifFrame>{{first, 5}});
  const auto two =
      EncodeAnimatedGif(64, 64, palette, std::vector<GifFrame>{{first, 5}, {second, 5}});
  // The second frame is one pixel with its control block: well under 40 bytes, plus the loop.
  EXPECT_LT(two.size(), one.size() + 19 + 40);
}

// Of each image in the file, read off its blocks: its LZW minimum code size, negative where the
// image brings a colour table of its own.
std::vector<int> CodeSizes(const std::vector<std::uint8_t>& gif) {
  const auto skipSubBlocks = [&](std::size_t at) {
    while (gif.at(at) != 0) at += std::size_t{gif[at]} + 1;
    return at + 1;
  };
  const auto tableBytes = [](std::uint8_t flags) {
    return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
  };
  std::vector<int> sizes;
  std::size_t at = 13 + tableBytes(gif.at(10));
  while (gif.at(at) != 0x3B) {
    if (gif[at] == 0x21) {
      at = skipSubBlocks(at + 2);
    } else {
      const bool ownTable = (gif.at(at + 9) & 0x80) != 0;
      at += 10 + tableBytes(gif[at + 9]);
      sizes.push_back(ownTable ? -gif.at(at) : gif.at(at));
      at = skipSubBlocks(at + 1);
    }
  }
  return sizes;
}

// A frame's codes are as wide as the highest index its changes take. A square of colour 250
// moving over colour 240, in a corner of a picture of every colour, changes only those two: the
// frames after the first need codes of 2 bits in the file's own table, whatever the palette's
// numbering.
TEST(GifWriter, FramesThatChangeFewColoursTakeNarrowCodes) {
  std::vector<std::uint8_t> canvas = Noise(64 * 64, 256, 6);
  for (std::ptrdiff_t y = 0; y < 16; ++y) std::fill_n(canvas.begin() + y * 64, 16, 240);
  std::vector<GifFrame> frames;
  for (std::ptrdiff_t f = 0; f < 6; ++f) {
    std::vector<std::uint8_t> pixels = canvas;
    for (std::ptrdiff_t y = 0; y < 4; ++y) std::fill_n(pixels.begin() + (y + f) * 64 + f, 4, 250);
    frames.push_back({std::move(pixels), 5});
  }
  EXPECT_EQ(CodeSizes(EncodeAnimatedGif(64, 64, DistinctPalette(), frames)),
            (std::vector<int>{8, 2, 2, 2, 2, 2}));
}

}  // namespace
