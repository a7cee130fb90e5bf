// Files that go out through one command and come back through another are the same.
#include <gtest/gtest.h>

#include "tool_run.h"

namespace {

TEST(RoundTrip, ASetExportedAsPngsRebuildsByteForByte) {
  TempFolder folder;
  const std::vector<std::uint8_t> set = SetFile({{3, 2, 1, 4, 9, {0, 1, 2, 253, 254, 255}},
                                                 Record(0, 5, 2, 0, 0),
                                                 Record(255, 1, 3, 255, 200),
                                                 Record(17, 9, 0, 7, 1)},
                                                {0xDE, 0xAD, 0xBE, 0xEF});
  WriteBytes(folder / "walk.qep", set);

  const ToolRun exported = RunTool(folder.path(), {"export", "walk.qep", "--png", "frames"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "frames/0001.png"));  // no pixels, no PNG
  const ToolRun built = RunTool(folder.path(), {"build", "frames/manifest.txt", "-o", "again.qep"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(ReadBytes(folder / "again.qep"), set);
}

TEST(RoundTrip, APaletteFileGoesToGimpAndJascAndBackUnchanged) {
  TempFolder folder;
  std::vector<std::uint8_t> raw(768);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>((i * 5) % 64);
  raw[15 * 3] = raw[15 * 3 + 1] = raw[15 * 3 + 2] = 63;
  WriteBytes(folder / "game.col", raw);

  for (const char* text : {"game.gpl", "game.pal"}) {
    ASSERT_EQ(RunTool(folder.path(), {"palette", "game.col", text}).status, 0) << text;
    const ToolRun back = RunTool(folder.path(), {"palette", text, "back.col"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadBytes(folder / "back.col"), raw) << text;
  }
  const std::vector<std::uint8_t> gimp = ReadBytes(folder / "game.gpl");
  EXPECT_NE(std::string(gimp.begin(), gimp.end()).find("255 255 255\tIndex 15\n"),
            std::string::npos);
}

TEST(RoundTrip, AnIndexedPngGivesItsPaletteInSixBits) {
  TempFolder folder;
  // Three colours make a PNG of fewer than 8 bits a pixel; any indexed PNG serves.
  WriteIndexedPng(folder / "p.png", 2, 1, {0, 1}, {255, 128, 0, 4, 8, 12, 3, 2, 1});
  const ToolRun run = RunTool(folder.path(), {"palette", "p.png", "p.col"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::uint8_t> expected(768, 0);
  const std::vector<std::uint8_t> listed = {63, 32, 0, 1, 2, 3, 1, 0, 0};
  std::copy(listed.begin(), listed.end(), expected.begin());
  EXPECT_EQ(ReadBytes(folder / "p.col"), expected);
}

}  // namespace
