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

// giflib decodes the file and the frames are drawn as a looping browser draws them, twice over:
// at every moment the picture is the one given for it.
TEST_P(GifWriter, ShowsTheFramesItWasGivenAtEveryMomentTurnAfterTurn) {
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
  EXPECT_EQ(shown.loopsForever, shown.frames.size() > 2);
  const std::vector<std::uint8_t> palette8(palette.begin(), palette.end());
  ShownGif given;
  for (std::size_t n = 0; n < 2 * frames.size(); ++n) {
    const GifFrame& frame = frames[n % frames.size()];
    given.frames.push_back(
        IndicesAsRgba(frame.pixels, palette8, a.zero == ColourZero::Transparent));
    given.delays_cs.push_back(frame.delay_cs);
  }
  const auto expected = EveryHundredth(given);
  const auto actual = EveryHundredth(shown);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t t = 0; t < actual.size(); ++t) {
    ASSERT_EQ(actual[t], expected[t]) << "hundredth " << t;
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

// Each image of the file as its blocks say.
struct Image {
  int width = 0, height = 0;
  int codeSize = 0;  // the LZW minimum code size, negative where the image has a table of its own
  int delay_cs = 0;
};
std::vector<Image> Images(const std::vector<std::uint8_t>& gif) {
  const auto skipSubBlocks = [&](std::size_t at) {
    while (gif.at(at) != 0) at += std::size_t{gif[at]} + 1;
    return at + 1;
  };
  const auto tableBytes = [](std::uint8_t flags) {
    return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
  };
  const auto word = [&](std::size_t at) { return gif.at(at) | gif.at(at + 1) << 8; };
  std::vector<Image> images;
  int delay_cs = 0;
  std::size_t at = 13 + tableBytes(gif.at(10));
  while (gif.at(at) != 0x3B) {
    if (gif[at] == 0x21) {
      if (gif.at(at + 1) == 0xF9) delay_cs = word(at + 4);
      at = skipSubBlocks(at + 2);
    } else {
      Image image{word(at + 5), word(at + 7), 0, delay_cs};
      const bool ownTable = (gif.at(at + 9) & 0x80) != 0;
      at += 10 + tableBytes(gif[at + 9]);
      image.codeSize = ownTable ? -gif.at(at) : gif.at(at);
      images.push_back(image);
      at = skipSubBlocks(at + 1);
    }
  }
  return images;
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
  std::vector<int> codeSizes;
  for (const Image& image : Images(EncodeAnimatedGif(64, 64, DistinctPalette(), frames))) {
    codeSizes.push_back(image.codeSize);
  }
  EXPECT_EQ(codeSizes, (std::vector<int>{8, 2, 2, 2, 2, 2}));
}

// Entries 7 and 9 are one colour: a frame that only swaps them shows what the one before shows.
struct Showing {
  const char* name;
  std::vector<GifFrame> frames;
  std::vector<int> delays_cs;  // of the images written
};

std::vector<Showing> Showings() {
  const std::vector<std::uint8_t> a = {7, 9, 1, 2}, sameColours = {9, 7, 1, 2}, b = {7, 9, 1, 3};
  return {
      {"RepeatsAddTheirDelays", {{a, 3}, {a, 4}, {b, 5}, {b, 6}}, {7, 11}},
      {"EntriesOfOneColourAreOne", {{a, 3}, {sameColours, 4}, {b, 5}}, {7, 5}},
      {"TheLastEqualToTheFirstStays", {{a, 3}, {b, 4}, {a, 5}}, {3, 4, 5}},
      {"NoDelayBeyondTheLongest", {{a, 60000}, {a, 6000}, {a, 7000}, {b, 1}}, {60000, 13000, 1}},
  };
}

class GifWriterShowing : public testing::TestWithParam<Showing> {};

TEST_P(GifWriterShowing, FramesShowingWhatTheOneBeforeShowsOnlyLengthenIt) {
  std::vector<int> delays;
  for (const Image& image : Images(EncodeAnimatedGif(2, 2, DistinctPalette(), GetParam().frames))) {
    delays.push_back(image.delay_cs);
  }
  EXPECT_EQ(delays, GetParam().delays_cs);
}

INSTANTIATE_TEST_SUITE_P(Cases, GifWriterShowing, testing::ValuesIn(Showings()),
                         [](const auto& info) { return std::string(info.param.name); });

// A change of entry that keeps the colour is no change: the rectangle holds only the pixel whose
// colour changed.
TEST(GifWriter, ChangedRectanglesFollowColoursNotEntries) {
  std::vector<std::uint8_t> first(64 * 64, 7);
  std::vector<std::uint8_t> second(64 * 64, 9);
  second[64 * 30 + 20] = 1;
  const std::vector<Image> images = Images(
      EncodeAnimatedGif(64, 64, DistinctPalette(), std::vector<GifFrame>{{first, 5}, {second, 5}}));
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1].width, 1);
  EXPECT_EQ(images[1].height, 1);
}

}  // namespace
