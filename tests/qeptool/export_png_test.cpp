// Pictures and contact sheets as PNG files: colour 0 transparent, as the editor draws it.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

#include "tool_run.h"

namespace {

// What the tests look at in a PNG. Width and height stay 0 and the pixels empty when the file
// cannot be decoded.
struct Decoded {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::vector<std::uint8_t> alphaOfEntries;  // the tRNS chunk
};

// Reads the file twice: once with libpng's low-level interface for the tRNS chunk, which the
// simplified interface does not hand out, and once with the simplified one for the pixels as a
// viewer shows them.
Decoded ReadPng(const std::string& file) {
  Decoded decoded;
  FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) {
    ADD_FAILURE() << "cannot open " << file;
    return decoded;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 when first called. With no error handlers given, an error in the reads below
  // jumps back here with another value and so lands in the else branch.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, stream);
    png_read_info(png, info);
    png_bytep alpha = nullptr;
    int entries = 0;
    if (png_get_tRNS(png, info, &alpha, &entries, nullptr) != 0) {
      // Copied at once, as the array belongs to info and goes with it. It may be shorter than the
      // palette; entries past its end are opaque.
      decoded.alphaOfEntries.assign(alpha, alpha + entries);
    }
  } else {
    ADD_FAILURE() << file << " is no readable PNG";
  }
  // Reached after success and after an error alike, so the reader and the stream are released
  // either way.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(stream);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) != 0) {
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr);
    decoded.width = image.width;
    decoded.height = image.height;
  }
  return decoded;
}

// Rows follow each other without padding, 4 bytes a pixel with alpha last: (3, 2) at width 8 is
// byte (2 * 8 + 3) * 4 + 3 = 79. The point must lie inside the picture.
std::uint8_t AlphaAt(const Decoded& d, std::uint32_t x, std::uint32_t y) {
  return d.rgba[(std::size_t{y} * d.width + x) * 4 + 3];
}

// One pixel of colour 0 beside one of colour 7: a single tRNS entry of 0 makes the first
// see-through and leaves the second opaque.
TEST(ExportPictures, MarkColourZeroTransparent) {
  TempFolder folder;
  WriteBytes(folder / "s.qep", SetFile({{2, 1, 0, 0, 0, {0, 7}}}));
  const ToolRun run = RunTool(folder.path(), {"export", "s.qep", "--png", "p"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Decoded png = ReadPng(folder / "p/0000.png");
  EXPECT_EQ(png.alphaOfEntries, (std::vector<std::uint8_t>{0}));
  EXPECT_EQ(AlphaAt(png, 0, 0), 0);
  EXPECT_EQ(AlphaAt(png, 1, 0), 255);
  // Nothing is left beside them from the way they were written.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "p")) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"0000.png", "manifest.txt"}));
}

// One picture of 4 x 2 on a sheet 8 x 13: the picture at (2, 2), its label below it, the grey
// of the window around.
TEST(ExportSheet, ShowsThroughThePicturesOnly) {
  TempFolder folder;
  WriteBytes(folder / "s.qep", SetFile({{4, 2, 0, 0, 0, {5, 0, 6, 7, 8, 0, 10, 11}}}));
  const ToolRun run = RunTool(folder.path(), {"export", "s.qep", "--sheet", "sheet.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Decoded sheet = ReadPng(folder / "sheet.png");
  ASSERT_EQ(sheet.width, 8u);
  ASSERT_EQ(sheet.height, 13u);
  EXPECT_EQ(sheet.alphaOfEntries, (std::vector<std::uint8_t>{0}));
  for (std::uint32_t y = 0; y < sheet.height; ++y) {
    for (std::uint32_t x = 0; x < sheet.width; ++x) {
      // The second pixel of each row is colour 0, and the picture starts at (2, 2), which puts
      // them at (3, 2) and (3, 3). Everything else, label and surroundings included, must be
      // opaque.
      const bool colourZero = (x == 3 && y == 2) || (x == 3 && y == 3);
      EXPECT_EQ(AlphaAt(sheet, x, y), colourZero ? 0 : 255) << x << ", " << y;
    }
  }
}

// Here entry 0 also paints the window, so marking it transparent would make the whole surround
// see-through. The sheet is expected without a tRNS chunk, and even the picture's own pixel of
// colour 0, at (2, 2), is opaque.
TEST(ExportSheet, StaysOpaqueWhenTheWindowsGreyIsEntryZero) {
  TempFolder folder;
  std::vector<std::uint8_t> palette(768, 0);
  palette[0] = palette[1] = palette[2] = 38;  // the window's grey
  palette[3] = palette[4] = palette[5] = 63;
  WriteBytes(folder / "grey.col", palette);
  WriteBytes(folder / "s.qep", SetFile({{2, 1, 0, 0, 0, {0, 1}}}));
  const ToolRun run =
      RunTool(folder.path(), {"export", "s.qep", "--palette", "grey.col", "--sheet", "sheet.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Decoded sheet = ReadPng(folder / "sheet.png");
  EXPECT_TRUE(sheet.alphaOfEntries.empty());
  EXPECT_EQ(AlphaAt(sheet, 2, 2), 255);
}

// optipng's thorough settings on our files: it finds nothing smaller, and neither the PNGs nor
// the pixels they show change.
TEST(ExportPng, PicturesAndSheetNoLargerThanOptipngMakesThem) {
  if (std::system("command -v optipng >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "optipng is not installed (scripts/setup installs it)";
  }
  TempFolder folder;
  // The sheet goes into the folder of the first run, so that one pass over it covers both kinds of
  // output.
  for (const std::vector<std::string>& output :
       {std::vector<std::string>{"--png", "pngs"},
        std::vector<std::string>{"--sheet", "pngs/sheet.png"}}) {
    std::vector<std::string> words = {"export", QEP_SAMPLE_SET, "--palette", QEP_SAMPLE_PALETTE};
    words.insert(words.end(), output.begin(), output.end());
    const ToolRun run = RunTool(folder.path(), words);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "pngs")) {
    if (entry.path().extension() != ".png") continue;
    ++files;
    const std::string ours = entry.path().string();
    // Kept outside the folder being listed, so the loop does not meet it as one of our files.
    const std::string theirs = folder / "o2.png";
    const std::string command = "optipng -quiet -o2 -out '" + theirs + "' '" + ours + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << ours;
    EXPECT_LE(std::filesystem::file_size(ours), std::filesystem::file_size(theirs)) << ours;
    EXPECT_EQ(ReadPng(ours).rgba, ReadPng(theirs).rgba) << ours;
    // Removed so that each optipng run starts without an output file and no earlier result can be
    // compared by mistake.
    std::filesystem::remove(theirs);
  }
  // Without this count, an empty folder would pass with nothing compared.
  EXPECT_EQ(files, 22u);  // 21 pictures with pixels and the sheet
}

}  // namespace
