// The thumbnail a file manager shows: first picture, enlarged crisply, colour 0 transparent.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "tool_run.h"

namespace {

struct IndexedPng {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> rgb;    // PLTE
  std::vector<std::uint8_t> alpha;  // tRNS
};

IndexedPng ReadIndexedPng(const std::filesystem::path& file) {
  IndexedPng result;
  FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) {
    ADD_FAILURE() << "no file " << file;
    return result;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "unreadable PNG " << file;
  } else {
    png_init_io(png, in);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png_get_bit_depth(png, info), 8);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    png_bytepp rows = png_get_rows(png, info);
    for (std::uint32_t y = 0; y < result.height; ++y) {
      result.pixels.insert(result.pixels.end(), rows[y], rows[y] + result.width);
    }
    png_colorp plte = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &plte, &entries) != 0) {
      for (int i = 0; i < entries; ++i) {
        result.rgb.insert(result.rgb.end(), {plte[i].red, plte[i].green, plte[i].blue});
      }
    }
    png_bytep alpha = nullptr;
    int alphaEntries = 0;
    if (png_get_tRNS(png, info, &alpha, &alphaEntries, nullptr) != 0) {
      result.alpha.assign(alpha, alpha + alphaEntries);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  return result;
}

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
  const IndexedPng png = ReadIndexedPng(folder / "walk.png");
  ASSERT_EQ(png.width, 10u);  // 16 / 3 = 5 times
  ASSERT_EQ(png.height, 15u);
  for (std::uint32_t y = 0; y < png.height; ++y) {
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const std::uint8_t stored[] = {0, 7, 9, 0, 7, 9};
      ASSERT_EQ(png.pixels[y * png.width + x], stored[(y / 5) * 2 + x / 5]) << x << "," << y;
    }
  }
  EXPECT_EQ(png.alpha, std::vector<std::uint8_t>{0});  // only colour 0 is transparent
}

TEST(Thumbnail, ColoursComeFromTheGivenPaletteElseTheOneBesideTheSet) {
  TempFolder folder;
  WriteBytes(folder / "walk.qep", TwoPictureSet());
  std::vector<std::uint8_t> beside(768, 0), given(768, 0);
  beside[7 * 3] = 63;     // colour 7 red
  given[7 * 3 + 2] = 63;  // colour 7 blue
  WriteBytes(folder / "walk.col", beside);
  WriteBytes(folder / "given.col", given);

  struct Case {
    std::vector<std::string> options;
    std::vector<std::uint8_t> colour7;
  };
  const std::vector<Case> cases = {
      {{}, {255, 0, 0}},
      {{"--palette", "given.col"}, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"thumbnail", "walk.qep", "out.png"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const ToolRun run = RunTool(folder.path(), words);
    ASSERT_EQ(run.status, 0) << run.err;
    const IndexedPng png = ReadIndexedPng(folder / "out.png");
    ASSERT_EQ(png.rgb.size(), 768u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.rgb.begin() + 21, png.rgb.begin() + 24), c.colour7);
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
