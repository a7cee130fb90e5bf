// Files that go out through one command and come back through another are the same.
#include <gtest/gtest.h>

#include "tool_run.h"

namespace {

// A warning starts with the manifest line it concerns, as in "4: warning", or with a space when it
// concerns the set as a whole.
struct LoadableSet {
  const char* name;
  QepFile file;
  std::vector<std::string> buildWarnings;  // after "qeptool: frames/manifest.txt:"
};

// A link is one byte, so it wraps: picture 255 links to 0 and picture 299 to 300 % 256 = 44. All
// links stay below the count of 300, which is why the case that uses this expects no warning.
std::vector<QepRecord> ManyPictures(std::size_t count) {
  std::vector<QepRecord> records;
  for (std::size_t p = 0; p < count; ++p) {
    records.push_back(Record(2, 1, static_cast<std::uint8_t>((p + 1) % 256), 1, 0));
  }
  return records;
}

class RoundTrip : public testing::TestWithParam<LoadableSet> {};

// Exports the set to PNGs and a manifest, then builds a second set from that manifest alone. The
// name again.qep keeps the rebuilt file apart from the input, so the comparison cannot pass on the
// original bytes.
TEST_P(RoundTrip, ExportedAsPngsRebuildsByteForByte) {
  TempFolder folder;
  const std::vector<std::uint8_t> set = QepBytes(GetParam().file);
  WriteBytes(folder / "walk.qep", set);

  const ToolRun exported = RunTool(folder.path(), {"export", "walk.qep", "--png", "frames"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const ToolRun built = RunTool(folder.path(), {"build", "frames/manifest.txt", "-o", "again.qep"});
  ASSERT_EQ(built.status, 0) << built.err;
  // Comparing raw bytes rather than decoded records also covers the version, the four extra header
  // bytes, pictures with a side of 0 and whatever follows the last record.
  EXPECT_EQ(ReadBytes(folder / "again.qep"), set);
  std::string warnings;
  for (const std::string& line : GetParam().buildWarnings) {
    warnings += "qeptool: frames/manifest.txt:" + line + "\n";
  }
  // Compares the full text, so the warnings must come in the listed order, and an empty list means
  // a silent build.
  EXPECT_EQ(built.err, warnings);
}

// Each set holds something a PNG or a manifest could easily lose. Warnings about a picture carry
// its manifest line, which is 3 for picture 0, so picture 1 is reported at 4. The same picture can
// be warned about twice, once for its width and once for its height, and the set-wide warning
// about the stage comes last.
INSTANTIATE_TEST_SUITE_P(
    Sets, RoundTrip,
    testing::Values(
        LoadableSet{"EveryAttributeAndNoPixels",
                    {"QEPv4",
                     {0xDE, 0xAD, 0xBE, 0xEF},
                     {{3, 2, 1, 4, 9, {0, 1, 2, 253, 254, 255}},
                      Record(0, 5, 2, 0, 0),
                      Record(255, 1, 3, 255, 200),
                      Record(17, 9, 0, 7, 1)},
                     {}},
                    {" warning: 1 picture is larger than the 138 x 85 the stage shows whole; the "
                     "rest paints over the window around it (the first: picture 2, 255 x 1)"}},
        LoadableSet{"VersionThreeWithBytesAfterTheRecords",
                    {"QEPv3", {1, 2, 3, 4}, {Record(4, 4, 0, 2, 0)}, {'e', 'n', 'd', 0, 255}},
                    {}},
        LoadableSet{"LinksBeyondTheCount",
                    {"QEPv4", {}, {Record(2, 2, 1, 0, 0), Record(1, 1, 9, 0, 0)}, {}},
                    {"4: warning: picture 1: links to 9, beyond the last picture 1"}},
        LoadableSet{"SidesAbove255",
                    {"QEPv4",
                     {},
                     // 300 x 200 fits the 16-bit count; 300 x 300 wraps to 24,464 bytes and
                     // 256 x 256 to none.
                     {Record(300, 200, 0, 0, 0), Record(300, 300, 0, 0, 0),
                      Record(256, 256, 0, 0, 0)},
                     {}},
                    {"3: warning: picture 0: width 300 above 255: the editor draws it from its "
                     "width mod 256",
                     "4: warning: picture 1: width 300 above 255: the editor draws it from its "
                     "width mod 256",
                     "4: warning: picture 1: height 300 above 255: the editor draws it from its "
                     "height mod 256",
                     "5: warning: picture 2: width 256 above 255: the editor draws it from its "
                     "width mod 256",
                     "5: warning: picture 2: height 256 above 255: the editor draws it from its "
                     "height mod 256",
                     " warning: 3 pictures are larger than the 138 x 85 the stage shows whole; "
                     "the rest paints over the window around it (the first: picture 0, 300 x "
                     "200)"}},
        LoadableSet{"MoreThan256Pictures", {"QEPv4", {}, ManyPictures(300), {}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes one raw palette through both text formats. They hold 8-bit colours, so this passes only if
// widening on the way out and narrowing on the way in cancel out.
TEST(RoundTrip, APaletteFileGoesToGimpAndJascAndBackUnchanged) {
  TempFolder folder;
  std::vector<std::uint8_t> raw(768);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>((i * 5) % 64);
  // Makes colour 15 full white, which the ramp would not: its first byte would be 45 * 5 % 64 =
  // 33. The GIMP text checked at the end relies on it.
  raw[15 * 3] = raw[15 * 3 + 1] = raw[15 * 3 + 2] = 63;
  WriteBytes(folder / "game.col", raw);

  // Both formats come back into the same back.col, so it is compared inside the loop, before the
  // next pass overwrites it.
  for (const char* text : {"game.gpl", "game.pal"}) {
    ASSERT_EQ(RunTool(folder.path(), {"palette", "game.col", text}).status, 0) << text;
    const ToolRun back = RunTool(folder.path(), {"palette", text, "back.col"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadBytes(folder / "back.col"), raw) << text;
  }
  const std::vector<std::uint8_t> gimp = ReadBytes(folder / "game.gpl");
  // A round trip alone would also pass if six-bit values were written to the text as they are.
  // This line shows that 63 goes out as 255, followed by a tab and the colour's index.
  EXPECT_NE(std::string(gimp.begin(), gimp.end()).find("255 255 255\tIndex 15\n"),
            std::string::npos);
}

TEST(RoundTrip, AnIndexedPngGivesItsPaletteInSixBits) {
  TempFolder folder;
  // Three colours make a PNG of fewer than 8 bits a pixel; any indexed PNG serves.
  WriteIndexedPng(folder / "p.png", 2, 1, {0, 1}, {255, 128, 0, 4, 8, 12, 3, 2, 1});
  const ToolRun run = RunTool(folder.path(), {"palette", "p.png", "p.col"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The PNG lists three colours; the other 253 must come out black, so that the file still has its
  // full 768 bytes.
  std::vector<std::uint8_t> expected(768, 0);
  // The values are rounded to nearest, not cut: 128 * 63 / 255 is 31.6 and gives 32, 3 gives 0.74
  // and so 1, while 2 gives 0.49 and so 0. The third colour is expected although no pixel uses it.
  const std::vector<std::uint8_t> listed = {63, 32, 0, 1, 2, 3, 1, 0, 0};
  std::copy(listed.begin(), listed.end(), expected.begin());
  EXPECT_EQ(ReadBytes(folder / "p.col"), expected);
}

}  // namespace
