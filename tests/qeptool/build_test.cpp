// qeptool build on each kind of bad manifest: a message that names the line, and no output.
#include <gtest/gtest.h>

#include "tool_run.h"

namespace {

const std::vector<std::uint8_t> Grey = [] {
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 256; ++i) palette.insert(palette.end(), 3, static_cast<std::uint8_t>(i));
  return palette;
}();

struct BadBuild {
  const char* name;
  const char* secondLine;  // the manifest's second line; the first is a sound picture
  const char* message;
};

class BuildRefuses : public testing::TestWithParam<BadBuild> {};

TEST_P(BuildRefuses, NamesTheManifestLineAndWritesNothing) {
  TempFolder folder;
  WriteIndexedPng(folder / "ok.png", 2, 2, {0, 1, 2, 3}, Grey);
  WriteIndexedPng(folder / "wide.png", 256, 1, std::vector<std::uint8_t>(256, 1), Grey);
  WriteIndexedPng(folder / "four.png", 1, 1, {1},
                  std::vector<std::uint8_t>(Grey.begin(), Grey.begin() + 48));
  WriteRgbPng(folder / "rgb.png", 2, 2);
  WriteText(folder / "m.txt", std::string("ok.png next=1\n") + GetParam().secondLine + "\n");
  const ToolRun run = RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string("qeptool: m.txt:2: ") + GetParam().message + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "out.qep"));
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"four.png", "m.txt", "ok.png", "rgb.png", "wide.png"}));
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, BuildRefuses,
    testing::Values(
        BadBuild{"MissingFile", "gone.png", "cannot open gone.png: file not found"},
        BadBuild{"NotIndexed", "rgb.png", "rgb.png is RGB, 8 bits per sample, not 8-bit indexed"},
        BadBuild{"NotEightBit", "four.png", "four.png is 4-bit indexed, not 8-bit indexed"},
        BadBuild{"WiderThan255", "wide.png",
                 "wide.png is 256 x 1, beyond the largest picture, 255 x 255"},
        BadBuild{"LinkBeyondTheCount", "ok.png next=2", "next=2 is beyond the last picture 1"},
        BadBuild{"Malformed", "ok.png speed=fast", "speed= needs a number from 0 to 255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Build, KeepsIndicesLinksAndHeaderExtraAndLeavesTheOldSetOnFailure) {
  TempFolder folder;
  WriteIndexedPng(folder / "a.png", 2, 1, {0, 255}, Grey);
  WriteText(folder / "m.txt", "header-extra=01020304\na.png next=0 speed=3 extra=9\n");
  ASSERT_EQ(RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"}).status, 0);
  EXPECT_EQ(ReadBytes(folder / "out.qep"), SetFile({{2, 1, 0, 3, 9, {0, 255}}}, {1, 2, 3, 4}));

  const std::vector<std::uint8_t> before = ReadBytes(folder / "out.qep");
  WriteText(folder / "m.txt", "a.png\nmissing.png\n");
  EXPECT_EQ(RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"}).status, 1);
  EXPECT_EQ(ReadBytes(folder / "out.qep"), before);
}

}  // namespace
