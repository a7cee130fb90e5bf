// The thumbnail a file manager shows: first picture, enlarged crisply, colour 0 transparent.
#include <gtest/gtest.h>

#include "support/png_reading.h"
#include "tool_run.h"

namespace {

// A 2 x 3 first picture with colour 0 in it, and a second picture that must not show.
std::vector<std::uint8_t> TwoPictureSet() {
  return SetFile({{2, 3, 1, 0, 0, {0, 7, 9, 0, 7, 9}}, Record(50, 50, 0, 0, 0)});
}

TEST(Thumbnail, FirstPictureEnlargedByWholePixelsWithColour0Transparent) {
  TempFolder folder;
  WriteBytes(folder / "walk.qep", TwoPictureSet());
  const ToolRun run = RunTool(folder.path(), {"thumbnail", "-s", "16", "walk.qep", "walk.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const StoredPng png = ReadStoredPng(folder / "walk.png");
  ASSERT_TRUE(png.read);
  EXPECT_EQ(png.bitDepth, 4);   // the fewest bits that hold index 9
  EXPECT_EQ(png.colorType, 3);  // indexed
  ASSERT_EQ(png.width, 10u);  // 16 / 3 = 5 times
  ASSERT_EQ(png.height, 15u);
  for (std::uint32_t y = 0; y < png.height; ++y) {
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const std::uint8_t stored[] = {0, 7, 9, 0, 7, 9};
      ASSERT_EQ(png.Index(x, y), stored[(y / 5) * 2 + x / 5]) << x << "," << y;
    }
  }
  EXPECT_EQ(png.transparency, std::vector<std::uint8_t>{0});  // only colour 0 is transparent
}

TEST(Thumbnail, ColoursComeFromTheGivenPaletteElseTheOneBesideTheSet) {
  TempFolder folder;
  WriteBytes(folder / "walk.qep", TwoPictureSet());
  std::vector<std::uint8_t> beside(768, 0), given(768, 0), bright(768, 0);
  beside[7 * 3] = 63;     // colour 7 red
  given[7 * 3 + 2] = 63;  // colour 7 blue
  bright[7 * 3] = 127;    // no 6-bit value: the editor shows its low six bits, not an 8-bit red
  WriteBytes(folder / "walk.col", beside);
  WriteBytes(folder / "given.col", given);
  WriteBytes(folder / "bright.col", bright);

  struct Case {
    std::vector<std::string> options;
    std::vector<std::uint8_t> colour7;
  };
  const std::vector<Case> cases = {
      {{}, {255, 0, 0}},
      {{"--palette", "given.col"}, {0, 0, 255}},
      {{"--palette", "bright.col"}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"thumbnail", "walk.qep", "out.png"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const ToolRun run = RunTool(folder.path(), words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const StoredPng png = ReadStoredPng(folder / "out.png");
    ASSERT_EQ(png.palette.size(), 10u);  // up to the highest index used
    EXPECT_EQ(std::vector<std::uint8_t>(png.palette[7].begin(), png.palette[7].end()), c.colour7);
  }
}

TEST(Thumbnail, RefusesWhatCannotBeShown) {
  TempFolder folder;
  WriteBytes(folder / "empty-first.qep", SetFile({Record(0, 4, 0, 0, 0), Record(3, 3, 0, 0, 0)}));
  WriteBytes(folder / "wide.qep", SetFile({Record(256, 1, 0, 0, 0)}));
  WriteBytes(folder / "walk.qep", TwoPictureSet());
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"empty-first.qep", "out.png"}, 1, "picture 0 has no pixels"},
      {{"wide.qep", "out.png"}, 1, "beyond the 255 x 255"},
      {{"missing.qep", "out.png"}, 1, "missing.qep"},
      {{"-s", "0", "walk.qep", "out.png"}, 2, "-s must be a number from 1 to 4096"},
      {{"-s", "4097", "walk.qep", "out.png"}, 2, "-s must be a number from 1 to 4096"},
      {{"walk.qep"}, 2, "missing SET OUT.png"},
      {{"walk.qep", "out.gif"}, 2, "out.gif"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"thumbnail"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const ToolRun run = RunTool(folder.path(), words);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.png")) << c.message;
  }
}

}  // namespace
