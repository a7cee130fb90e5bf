// qeptool build: what it makes of the PNGs a manifest lists, and each kind of bad manifest.
#include <gtest/gtest.h>

#include <png.h>

#include <stdexcept>

#include "tool_run.h"

namespace {

// Entry i is the grey (i, i, i), 768 bytes for 256 entries, so a pixel's index can be read
// straight off its colour. Tests use it as the reference table and change single entries to make a
// mismatch or a duplicate.
const std::vector<std::uint8_t> Grey = [] {
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 256; ++i) palette.insert(palette.end(), 3, static_cast<std::uint8_t>(i));
  return palette;
}();

// An indexed PNG of the given bit depth, written with libpng's own packing of the indices.
void WritePackedPng(const std::string& file, std::uint32_t width, std::uint32_t height,
                    int bitDepth, const std::vector<std::uint8_t>& pixels,
                    const std::vector<std::uint8_t>& paletteRgb) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so it is set before the writing calls;
  // the jump is turned into an exception that fails the test.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed");
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The loop takes three bytes a turn, so paletteRgb must hold whole RGB triples. An indexed PNG
  // may have no more than 2^bitDepth entries: 2, 4 or 16 for depths 1, 2 and 4.
  std::vector<png_color> plte;
  for (std::size_t i = 0; i < paletteRgb.size(); i += 3) {
    plte.push_back({paletteRgb[i], paletteRgb[i + 1], paletteRgb[i + 2]});
  }
  png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  png_write_info(png, info);
  // With packing on, libpng takes one index per byte and squeezes it to bitDepth itself. That is
  // why the rows below lie width bytes apart at every depth. It follows png_write_info, which
  // fixes the depth being packed to.
  png_set_packing(png);
  std::vector<std::uint8_t> rows(pixels);
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, rows.data() + y * width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

// Gives the first count entries of Grey, at most 256. Entries(4) is the 12 bytes from (0, 0, 0) to
// (3, 3, 3); being a prefix, it gives each index the same colour as the full table.
std::vector<std::uint8_t> Entries(std::size_t count) {
  return {Grey.begin(), Grey.begin() + static_cast<std::ptrdiff_t>(count * 3)};
}

// One refused manifest. The name becomes part of the test's name, so it may hold only letters and
// digits and must be unique; message is the whole text after the "m.txt:2: " prefix, without the
// newline.
struct BadBuild {
  const char* name;
  const char* secondLine;  // the manifest's second line; the first is a sound picture
  const char* message;
};

class BuildRefuses : public testing::TestWithParam<BadBuild> {};

TEST_P(BuildRefuses, NamesTheManifestLineAndWritesNothing) {
  TempFolder folder;
  WriteIndexedPng(folder / "ok.png", 2, 2, {0, 1, 2, 3}, Grey);
  // 256 x 256 is 65536 pixels, exactly one more than the 65535 limit.
  WriteIndexedPng(folder / "big.png", 256, 256, std::vector<std::uint8_t>(65536, 1), Grey);
  std::vector<std::uint8_t> red = Grey;
  // Entry 9 turns from (9, 9, 9) into (255, 9, 9), a colour Grey lacks, and the picture's one
  // pixel uses it.
  red[9 * 3] = 255;
  WriteIndexedPng(folder / "red.png", 1, 1, {9}, red);
  WriteRgbPng(folder / "rgb.png", 2, 2);
  WriteText(folder / "m.txt", std::string("ok.png next=1\n") + GetParam().secondLine + "\n");
  const ToolRun run = RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"});
  EXPECT_EQ(run.status, 1);
  // The whole error output is compared, so a further warning, or a complaint about the sound first
  // line, would fail the test as well.
  EXPECT_EQ(run.err, std::string("qeptool: m.txt:2: ") + GetParam().message + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "out.qep"));
}

// The width=300 height=300 case shows a count that wraps at 16 bits: 90000 - 65536 = 24464, which
// is the number the message must give, against the 4 pixels of ok.png.
INSTANTIATE_TEST_SUITE_P(
    Manifests, BuildRefuses,
    testing::Values(
        BadBuild{"MissingFile", "gone.png", "cannot open gone.png: file not found"},
        BadBuild{"AFolder", ".", ". is a folder, not a file"},
        BadBuild{"NotIndexed", "rgb.png", "rgb.png is RGB, 8 bits per sample, not indexed"},
        BadBuild{"MorePixelsThanARecordHolds", "big.png",
                 "big.png is 256 x 256, more than the 65535 pixels a picture holds"},
        BadBuild{"PixelCountOfAnotherSize", "ok.png width=300 height=300",
                 "ok.png holds 4 pixels, not the 24464 that width=300 height=300 stores"},
        BadBuild{"ColourNotInTheFirstTable", "red.png",
                 "red.png: colour 9 (255, 9, 9) is not in the colour table of ok.png, the "
                 "manifest's first PNG"},
        BadBuild{"Malformed", "ok.png speed=fast", "speed= needs a number from 0 to 255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Build, KeepsIndicesLinksAndHeaderExtraAndLeavesTheOldSetOnFailure) {
  TempFolder folder;
  WriteIndexedPng(folder / "a.png", 2, 1, {0, 255}, Grey);
  // The header bytes are written as hex pairs, 01020304 giving {1, 2, 3, 4}. The three settings on
  // the picture's line come back below as the 0, 3 and 9 of its record, and indices 0 and 255 are
  // the ends of the range.
  WriteText(folder / "m.txt", "header-extra=01020304\na.png next=0 speed=3 extra=9\n");
  ASSERT_EQ(RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"}).status, 0);
  EXPECT_EQ(ReadBytes(folder / "out.qep"), SetFile({{2, 1, 0, 3, 9, {0, 255}}}, {1, 2, 3, 4}));

  const std::vector<std::uint8_t> before = ReadBytes(folder / "out.qep");
  // The first picture is still sound and only the second is missing, so the build fails partway
  // through the manifest; the earlier out.qep must keep its bytes even then.
  WriteText(folder / "m.txt", "a.png\nmissing.png\n");
  EXPECT_EQ(RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"}).status, 1);
  EXPECT_EQ(ReadBytes(folder / "out.qep"), before);
}

TEST(Build, ReadsOneTwoAndFourBitPngsAsTheirIndices) {
  TempFolder folder;
  // Eight pixels a row test the packing across byte boundaries and a partial last byte.
  const std::vector<std::uint8_t> one = {1, 0, 1, 1, 0, 0, 1, 0, 1};
  const std::vector<std::uint8_t> two = {3, 2, 1, 0, 1, 2, 3};
  const std::vector<std::uint8_t> four = {15, 0, 7, 8, 1};
  // No row fills its last byte: nine 1-bit pixels take 2 bytes with 7 bits over, seven 2-bit
  // pixels 2 bytes with 2 over, and five 4-bit pixels 3 bytes with 4 over.
  WritePackedPng(folder / "one.png", 9, 1, 1, one, Entries(2));
  WritePackedPng(folder / "two.png", 7, 1, 2, two, Entries(4));
  WritePackedPng(folder / "four.png", 5, 1, 4, four, Entries(16));
  // Their short tables are the start of the first PNG's, so the indices stay.
  WriteIndexedPng(folder / "grey.png", 1, 1, {255}, Grey);
  // grey.png has to come first, since the first PNG's table is the one the others are matched
  // against.
  WriteText(folder / "m.txt", "grey.png\none.png\ntwo.png\nfour.png\n");
  const ToolRun run = RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(folder / "out.qep"),
            SetFile({{1, 1, 0, 0, 0, {255}},
                     {9, 1, 0, 0, 0, one},
                     {7, 1, 0, 0, 0, two},
                     {5, 1, 0, 0, 0, four}}));
}

TEST(Build, APngWithAnotherColourTableIsRemappedByExactColour) {
  TempFolder folder;
  // The same three greys in another order, and a grey the first table has twice.
  std::vector<std::uint8_t> reordered = {2, 2, 2, 0, 0, 0, 1, 1, 1, 5, 5, 5};
  // Indices 0, 1, 2, 3 stand here for greys 2, 0, 1 and 5, which sit at those same numbers in the
  // first table, so the record must hold {2, 0, 1, 5}.
  WriteIndexedPng(folder / "second.png", 4, 1, {0, 1, 2, 3}, reordered);
  std::vector<std::uint8_t> twice = Grey;
  twice[200 * 3] = twice[200 * 3 + 1] = twice[200 * 3 + 2] = 7;
  WriteIndexedPng(folder / "first.png", 3, 1, {0, 1, 200}, twice);
  // A search by colour alone that stopped at the first match would turn 200 into 7; the expected
  // {200, 7} rules that out.
  WriteIndexedPng(folder / "third.png", 2, 1, {200, 7}, twice);
  WriteText(folder / "m.txt", "first.png\nsecond.png\n\"third.png\"\n");
  const ToolRun run = RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Colour (7, 7, 7) is at 7 and at 200 in the first table: a pixel keeps its index where the
  // tables agree on it.
  EXPECT_EQ(ReadBytes(folder / "out.qep"),
            SetFile({{3, 1, 0, 0, 0, {0, 1, 200}},
                     {4, 1, 0, 0, 0, {2, 0, 1, 5}},
                     {2, 1, 0, 0, 0, {200, 7}}}));
}

TEST(Build, QuotedNamesFromStandardInputToStandardOutput) {
  TempFolder folder;
  WriteIndexedPng(folder / "my walk #1.png", 1, 1, {4}, Grey);
  WriteText(folder / "m.txt", "\"my walk #1.png\" speed=2\n");
  // The exec redirection makes m.txt the shell's standard input, which the tool inherits and reads
  // for "-". The quotes in the manifest keep the spaces and the # inside the name.
  const ToolRun run = RunTool(folder.path(), {"build", "-", "-o", "-"}, "exec <m.txt;");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::uint8_t> expected = SetFile({{1, 1, 0, 2, 0, {4}}});
  EXPECT_EQ(run.out, std::string(expected.begin(), expected.end()));
}

}  // namespace

namespace {

// A manifest names files inside its own folder only: one that came with a download cannot copy
// the user's other files into a set. Each refusal names the line, and nothing is written; with
// --allow-outside the user's own manifest may reach further, but never into a FIFO or a device.
TEST(Build, ManifestNamesStayInsideTheManifestsFolder) {
  TempFolder top;
  const std::string folder = top / "download";
  std::filesystem::create_directory(folder);
  WriteIndexedPng(folder + "/ok.png", 2, 2, {0, 1, 2, 3}, Grey);
  WriteIndexedPng(top / "private.png", 2, 2, {3, 2, 1, 0}, Grey);
  WriteText(top / "secret.txt", "secret");
  // A relative link target is resolved from the folder that holds the link, so this one leads to
  // private.png in top, though the name link.png itself looks harmless.
  std::filesystem::create_symlink("../private.png", folder + "/link.png");
  std::filesystem::create_directory(folder + "/sub");
  WriteIndexedPng(folder + "/sub/inner.png", 2, 2, {1, 1, 1, 1}, Grey);
  struct Case {
    std::string secondLine;
    bool allowOutside;
    std::string message;  // after "m.txt:2: "; empty: built
  };
  // sub/../ok.png is refused for its spelling, although it leads back into the folder. /dev/zero
  // appears twice: first its absolute name is refused, then, with outside names allowed, its being
  // no regular file. The trailing= cases hold a file named by a setting to the same rule as a
  // picture.
  const std::vector<Case> cases = {
      {"trailing= " + (top / "secret.txt"), false,
       (top / "secret.txt") + ": an absolute name, outside the manifest's folder"},
      {"../private.png", false, "../private.png: a name with \"..\", outside the manifest's folder"},
      {"sub/../ok.png", false, "sub/../ok.png: a name with \"..\""},
      {"link.png", false, "link.png: leads outside the manifest's folder through a link"},
      {"/dev/zero", false, "/dev/zero: an absolute name"},
      {"/dev/zero", true, "/dev/zero is not a regular file"},
      {"sub", false, "sub is a folder, not a file"},
      {"sub/inner.png", false, ""},
      {"link.png", true, ""},
      {"trailing= " + (top / "secret.txt"), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondLine + (c.allowOutside ? " --allow-outside" : ""));
    // A case that builds leaves out.qep behind, which would break the check for its absence in a
    // later refused case; removing it keeps the table free of any order.
    std::filesystem::remove(folder + "/out.qep");
    WriteText(folder + "/m.txt", "ok.png\n" + c.secondLine + "\n");
    std::vector<std::string> words = {"build", "m.txt", "-o", "out.qep"};
    if (c.allowOutside) words.push_back("--allow-outside");
    const ToolRun run = RunTool(folder, words);
    if (c.message.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
    } else {
      EXPECT_EQ(run.status, 1);
      // rfind with position 0 can match only at the start, so this is a prefix test, and a message
      // in the table may stop before the end of the real one.
      EXPECT_EQ(run.err.rfind("qeptool: m.txt:2: " + c.message, 0), 0u) << run.err;
      EXPECT_FALSE(std::filesystem::exists(folder + "/out.qep"));
    }
  }
}

}  // namespace
