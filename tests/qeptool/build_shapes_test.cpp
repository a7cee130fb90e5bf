// build's ways from an animation that does not fit a set: cut, fitted, scaled, a range of frames,
// soft edges on a matte; inputs of other image formats, and work beyond the decoding ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/address_sanitizer.h"
#include "tool_run.h"

namespace {

using Rgba = std::vector<std::uint8_t>;

// The palette colour of a pixel of the first picture, -1 for transparent.
std::array<int, 3> Colour(const BuiltWithPalette& built, std::size_t pixel) {
  const std::uint8_t entry = built.set.records.at(0).pixels.at(pixel);
  if (entry == 0) return {-1, -1, -1};
  const std::size_t at = std::size_t{entry} * 3;
  return {built.palette[at], built.palette[at + 1], built.palette[at + 2]};
}

std::size_t Colours(const BuiltWithPalette& built) {
  const auto& pixels = built.set.records.at(0).pixels;
  return std::set<std::uint8_t>(pixels.begin(), pixels.end()).size();
}

using Built = BuiltWithPalette;
constexpr auto Build = BuildWithPalette;

// 16 x 16, red rising to the right and green downwards in steps of 16: no two pixels alike.
Rgba Gradient() {
  Rgba rgba;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                               0, 255});
    }
  }
  return rgba;
}

// 4 x 4, red on the left and blue on the right.
Rgba TwoBlocks() {
  Rgba rgba;
  for (int i = 0; i < 16; ++i) {
    rgba.insert(rgba.end(), i % 4 < 2 ? std::initializer_list<std::uint8_t>{255, 0, 0, 255}
                                      : std::initializer_list<std::uint8_t>{0, 0, 255, 255});
  }
  return rgba;
}

TEST(BuildShapes, FittingChoosesItsResamplerByTheSourceUnlessTold) {
  TempFolder folder;
  WriteRgbaPng(folder / "photo.png", 16, 16, Gradient());
  WriteRgbaPng(folder / "art.png", 4, 4, TwoBlocks());

  // A photograph is averaged: the first pixel is the mean of red 0, 16 and green 0, 16.
  const Built photo = Build(folder, "photo.png", {"--fit", "8x8"});
  ASSERT_EQ(photo.run.status, 0) << photo.run.err;
  EXPECT_EQ(photo.set.records[0].width, 8);
  EXPECT_EQ(photo.set.records[0].height, 8);
  EXPECT_EQ(Colour(photo, 0), (std::array<int, 3>{2, 2, 0}));
  // In whole-pixel steps it is one source pixel, red 16 and green 16.
  const Built stepped = Build(folder, "photo.png", {"--fit", "8x8", "--resample", "pixel"});
  ASSERT_EQ(stepped.run.status, 0) << stepped.run.err;
  EXPECT_EQ(Colour(stepped, 0), (std::array<int, 3>{4, 4, 0}));

  // Pixel art keeps its two colours when enlarged by a step that is no whole number...
  const Built art = Build(folder, "art.png", {"--fit", "5x5"});
  ASSERT_EQ(art.run.status, 0) << art.run.err;
  EXPECT_EQ(art.set.records[0].width, 5);
  EXPECT_EQ(Colours(art), 2u);
  // ...which averaging blends where the halves meet.
  const Built blended = Build(folder, "art.png", {"--fit", "5x5", "--resample", "area"});
  ASSERT_EQ(blended.run.status, 0) << blended.run.err;
  EXPECT_GT(Colours(blended), 2u);
}

TEST(BuildShapes, CropAndScaleGiveThePartAndTheSizeAsked) {
  TempFolder folder;
  WriteRgbaPng(folder / "art.png", 4, 4, TwoBlocks());
  const Built cropped = Build(folder, "art.png", {"--crop", "2x1+1+3"});
  ASSERT_EQ(cropped.run.status, 0) << cropped.run.err;
  EXPECT_EQ(cropped.set.records[0].width, 2);
  EXPECT_EQ(cropped.set.records[0].height, 1);
  EXPECT_EQ(Colour(cropped, 0), (std::array<int, 3>{63, 0, 0}));
  EXPECT_EQ(Colour(cropped, 1), (std::array<int, 3>{0, 0, 63}));

  const Built scaled = Build(folder, "art.png", {"--crop", "2x1+1+3", "--scale", "3"});
  ASSERT_EQ(scaled.run.status, 0) << scaled.run.err;
  EXPECT_EQ(scaled.set.records[0].width, 6);
  EXPECT_EQ(scaled.set.records[0].height, 3);

  const Built beyond = Build(folder, "art.png", {"--crop", "2x2+3+3"});
  EXPECT_EQ(beyond.run.status, 1);
  EXPECT_NE(beyond.run.err.find("art.png: --crop 2x2+3+3 reaches beyond the 4 x 4 canvas"),
            std::string::npos)
      << beyond.run.err;
}

TEST(BuildShapes, TooLargeACanvasIsRefusedWithTheWaysThatBuildIt) {
  TempFolder folder;
  WriteRgbaPng(folder / "wide.png", 300, 100, Rgba(300 * 100 * 4, 255));
  const Built refused = Build(folder, "wide.png", {});
  EXPECT_EQ(refused.run.status, 1);
  EXPECT_NE(refused.run.err.find("wide.png: the canvas is 300 x 100, beyond the largest picture, "
                                 "255 x 255: --fit 255x255 makes 255 x 85 (--fit 138x85 shows it "
                                 "whole on the stage), --crop 255x100+0+0 takes a part"),
            std::string::npos)
      << refused.run.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "out.qep"));
  const Built fitted = Build(folder, "wide.png", {"--fit", "255x255"});
  ASSERT_EQ(fitted.run.status, 0) << fitted.run.err;
  EXPECT_EQ(fitted.set.records[0].width, 255);
  EXPECT_EQ(fitted.set.records[0].height, 85);
  // Larger than the stage shows whole.
  EXPECT_NE(fitted.run.err.find("wide.png: warning: the pictures are 255 x 85, larger than the "
                                "138 x 85 the stage shows whole"),
            std::string::npos)
      << fitted.run.err;
}

TEST(BuildShapes, FramesTakesARangeOfTheFramesAViewerShows) {
  TempFolder folder;
  ASSERT_EQ(RunTool(folder.path(), {"export", QEP_SAMPLE_SET, "-o", "in.gif"}).status, 0);
  const Built all = Build(folder, "in.gif", {});
  ASSERT_EQ(all.run.status, 0) << all.run.err;
  ASSERT_GE(all.set.records.size(), 3u);
  const Built some = Build(folder, "in.gif", {"--frames", "1-2"});
  ASSERT_EQ(some.run.status, 0) << some.run.err;
  ASSERT_EQ(some.set.records.size(), 2u);
  EXPECT_EQ(some.set.records[0].pixels, all.set.records[1].pixels);
  EXPECT_EQ(some.set.records[1].pixels, all.set.records[2].pixels);
  EXPECT_EQ(some.set.records[1].next, 0);

  const Built beyond = Build(folder, "in.gif", {"--frames", "900-901"});
  EXPECT_EQ(beyond.run.status, 1);
  EXPECT_NE(beyond.run.err.find("--frames starts beyond the last frame"), std::string::npos);
  for (const char* range : {"2-1", "1", "a-b", "-3"}) {
    EXPECT_EQ(Build(folder, "in.gif", {"--frames", range}).run.status, 2) << range;
  }
}

TEST(BuildShapes, SoftEdgesGoOntoBlackOrTheMatteGiven) {
  TempFolder folder;
  // Half-transparent red beside a transparent pixel.
  WriteRgbaPng(folder / "soft.png", 2, 1, {255, 0, 0, 128, 0, 0, 0, 0});
  const Built black = Build(folder, "soft.png", {});
  ASSERT_EQ(black.run.status, 0) << black.run.err;
  EXPECT_EQ(Colour(black, 0), (std::array<int, 3>{32, 0, 0}));
  EXPECT_EQ(Colour(black, 1), (std::array<int, 3>{-1, -1, -1}));
  const Built white = Build(folder, "soft.png", {"--matte", "#FFFFFF"});
  ASSERT_EQ(white.run.status, 0) << white.run.err;
  EXPECT_EQ(Colour(white, 0), (std::array<int, 3>{63, 31, 31}));
  EXPECT_EQ(Colour(white, 1), (std::array<int, 3>{-1, -1, -1}));
  EXPECT_EQ(Build(folder, "soft.png", {"--matte", "white"}).run.status, 2);
}

TEST(BuildShapes, AnimationOptionsGoWithAnimationsOnly) {
  TempFolder folder;
  WriteText(folder / "m.txt", "- width=0 height=1\n");
  for (const std::vector<std::string>& option :
       {std::vector<std::string>{"--fit", "10x10"}, {"--every-image"}, {"--dither"}}) {
    std::vector<std::string> arguments = {"build", "m.txt", "-o", "out.qep"};
    arguments.insert(arguments.end(), option.begin(), option.end());
    const ToolRun run = RunTool(folder.path(), arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(option[0] + " goes with an animated GIF or PNG"), std::string::npos)
        << run.err;
  }
}

TEST(BuildShapes, ImagesOfOtherFormatsAreNamedWithAWayToConvertThem) {
  TempFolder folder;
  struct Case {
    const char* file;
    std::vector<std::uint8_t> bytes;
    const char* format;
  };
  const Case cases[] = {
      {"a.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x1B, '[', '3', '1', 'm'}, "JPEG"},
      {"a.bmp", {'B', 'M', 0x1B, 0, 0, 0, 0, 0, 0, 0, 0x1B, '['}, "BMP"},
      {"a.webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}, "WebP"},
      {"a.tif", {'I', 'I', '*', 0, 8, 0, 0, 0}, "TIFF"},
      {"a.ico", {0, 0, 1, 0, 1, 0}, "ICO"},
  };
  for (const Case& c : cases) {
    WriteBytes(folder / c.file, c.bytes);
    const ToolRun run = RunTool(folder.path(), {"build", c.file, "-o", "out.qep"});
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.err, "qeptool: " + std::string(c.file) + ": a " + c.format +
                           " image, which qeptool does not read; convert it to GIF or PNG first, "
                           "e.g. with ImageMagick: convert " + c.file + " " + c.file + ".gif\n");
  }
  // Anything else is read as a manifest, and what its lines say reaches the terminal escaped.
  WriteText(folder / "odd.bin", "a.png \x1B]0;title\x07=1\n");
  const ToolRun run = RunTool(folder.path(), {"build", "odd.bin", "-o", "out.qep"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("unknown setting \"\\x1B]0;title\\x07=1\""), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find('\x1B'), std::string::npos);
}

// The canvas a file declares times its frames is the work it asks for; beyond the ceiling it is
// refused before a pixel is decoded, whatever --fit makes of it.
TEST(BuildShapes, DecodingBeyondTheCeilingIsRefusedBeforeItStarts) {
  TempFolder folder;
  // 16,384 x 16,384 and one image of 1 x 1, in 40 bytes.
  const std::vector<std::uint8_t> gif = {
      'G', 'I', 'F', '8', '9', 'a', 0, 0x40, 0, 0x40, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
  WriteBytes(folder / "huge.gif", gif);
#if defined(QEP_ADDRESS_SANITIZER)
  // The sanitizer's shadow memory takes more address space than any limit would leave.
  const std::string limit;
#else
  const std::string limit = "ulimit -v 200000;";
#endif
  const ToolRun run =
      RunTool(folder.path(), {"build", "huge.gif", "--fit", "100x100", "-o", "out.qep"}, limit);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("huge.gif: 1 frame of 16384 x 16384 are 268435456 pixels to decode, "
                         "beyond the 134217728 qeptool takes"),
            std::string::npos)
      << run.err;
}

// A manifest that names one file many times reads and decodes it once.
TEST(BuildShapes, AFileAManifestNamesAgainIsReadOnce) {
  TempFolder folder;
  WriteIndexedPng(folder / "p.png", 2, 2, {0, 1, 1, 0}, {0, 0, 0, 255, 255, 255});
  std::string manifest;
  for (int i = 0; i < 500; ++i) manifest += "p.png speed=1\n";
  WriteText(folder / "m.txt", manifest);
  const ToolRun run = RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"},
                              // The leak checker cannot run under a tracer.
                              "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat,open "
                              "-o calls.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(QepFromBytes(ReadBytes(folder / "out.qep")).records.size(), 500u);
  const std::vector<std::uint8_t> calls = ReadBytes(folder / "calls.txt");
  const std::string text(calls.begin(), calls.end());
  std::size_t opens = 0;
  for (std::size_t at = text.find("p.png\""); at != std::string::npos;
       at = text.find("p.png\"", at + 1)) {
    ++opens;
  }
  EXPECT_EQ(opens, 1u) << text;
}

}  // namespace
