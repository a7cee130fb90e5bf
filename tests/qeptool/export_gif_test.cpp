// The animated GIF of a chain: frames as browsers show them, delays, loop, canvas and size.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "platform/ports.h"
#include "support/gif_frames.h"
#include "tool_run.h"

namespace {

// Palette files hold 6-bit components, while the decoded frames hold 8-bit ones. The result gets
// its size first because transform writes into existing elements.
std::vector<std::uint8_t> Widened(const std::vector<std::uint8_t>& palette6) {
  std::vector<std::uint8_t> wide(palette6.size());
  std::ranges::transform(palette6, wide.begin(), WidenDacComponent);
  return wide;
}

// merged says whether frames too short for browsers are expected to be joined to the next, which
// is what happens without --exact.
struct LongChain {
  const char* name;
  std::vector<std::string> options;
  bool merged;
};

class ExportGifTiming : public testing::TestWithParam<LongChain> {};

// A chain of pictures that differ from each other, each `speed` shown for ticks of its own.
std::vector<QepRecord> DifferentPictures(std::size_t count, std::uint8_t speed) {
  std::vector<QepRecord> records;
  for (std::size_t p = 0; p < count; ++p) {
    // The seed differs from picture to picture, so neighbouring frames have different pixels.
    QepRecord record = PatternRecord(2, 2, static_cast<std::uint8_t>(p));
    // Each picture links to the next and the last back to 0, which closes the chain. Links are
    // single bytes, so count can be 256 at most.
    record.next = static_cast<std::uint8_t>(p + 1 == count ? 0 : p + 1);
    record.speed = speed;
    records.push_back(record);
  }
  return records;
}

// 150 pictures at speed 0, one tick each: 150 x 14268 us are 214.02 hundredths.
TEST_P(ExportGifTiming, EveryFrameEndsWithinHalfAHundredthOfTheEditor) {
  TempFolder folder;
  const std::vector<QepRecord> records = DifferentPictures(150, 0);
  WriteBytes(folder / "run.qep", SetFile(records));
  std::vector<std::string> arguments = {"export", "run.qep", "-o", "run.gif"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const ToolRun run = RunTool(folder.path(), arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  const ShownGif gif = ReadShownGif(folder / "run.gif");
  EXPECT_TRUE(gif.loopsForever);
  if (GetParam().merged) {
    // 214 hundredths shared out in delays of at least 2 leave room for 107 frames at most.
    EXPECT_LE(gif.delays_cs.size(), 214u / 2);
  } else {
    EXPECT_EQ(gif.delays_cs.size(), 150u);
  }
  // The sum is the rounded length of the whole chain. Were each 1.4268 rounded on its own, 150
  // frames of 1 would last only 150.
  EXPECT_EQ(std::accumulate(gif.delays_cs.begin(), gif.delays_cs.end(), 0), 214);
  // Each frame ends when one of the pictures ends in the editor, later ones later.
  int end_cs = 0;
  // The first picture not yet matched to a frame. The search below moves it on to one whose end
  // lies within half a hundredth of the frame's: for a frame ending at 3 it passes picture 0,
  // which ends at 1.43, and stops at picture 1, which ends at 2.85.
  double picture = 0;
  for (std::size_t i = 0; i < gif.delays_cs.size(); ++i) {
    end_cs += gif.delays_cs[i];
    while (picture < 150 && std::abs(end_cs - (picture + 1) * 1.4268) > 0.5) ++picture;
    // Running out of pictures means that the frame ends at no picture's end.
    ASSERT_LT(picture, 150) << "frame " << i << " ends at " << end_cs;
    // Used up, so the next frame has to match a later picture and two frames cannot share one.
    ++picture;
    if (GetParam().merged) {
      EXPECT_GE(gif.delays_cs[i], 2) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportGifTiming,
                         testing::Values(LongChain{"ShortFramesMergedIntoTheNext", {}, true},
                                         LongChain{"ExactKeepsEveryFrame", {"--exact"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two pictures of one tick end at 1.43 and 2.85 hundredths, rounded to 1 and 3. Exact delays are
// therefore 1 and 2, and one of them is below 2; merging joins the first to the second for a
// single delay of 3. The warning does not change the exit status.
TEST(ExportGif, ExactWarnsThatBrowsersSlowShortFrames) {
  TempFolder folder;
  WriteBytes(folder / "s.qep", SetFile({Record(1, 1, 1, 0, 0), Record(1, 1, 0, 0, 0)}));
  const ToolRun exact = RunTool(folder.path(), {"export", "s.qep", "--exact", "-o", "e.gif"});
  ASSERT_EQ(exact.status, 0) << exact.err;
  EXPECT_NE(exact.err.find("warning: 1 frames last less than 2 hundredths"), std::string::npos)
      << exact.err;
  const ToolRun merged = RunTool(folder.path(), {"export", "s.qep", "-o", "m.gif"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.err, "");
  EXPECT_EQ(ReadShownGif(folder / "m.gif").delays_cs, (std::vector<int>{3}));
}

// Entry 0 red and entry 9 the only black: the stage's background is 9, never 0.
std::vector<std::uint8_t> RedZeroPalette() {
  // 256 entries of three components, all at the 6-bit maximum, so the only black is the entry set
  // below at 9 * 3 = 27.
  std::vector<std::uint8_t> palette(768, 63);
  palette[1] = palette[2] = 0;
  palette[27] = palette[28] = palette[29] = 0;
  return palette;
}

// zeroSeeThrough says whether the canvas around and behind the pictures is expected to be
// transparent or in the stage's colour.
struct Background {
  const char* name;
  std::vector<std::string> options;
  bool zeroSeeThrough;
};

class ExportGifFrames : public testing::TestWithParam<Background> {};

// A picture of 4 x 2 and one of 2 x 3 give a canvas of 4 x 3, the larger of each measure. Both end
// at its bottom right corner, so the first leaves the top row free and the second the two left
// columns.
TEST_P(ExportGifFrames, ShareTheBottomRightCornerOverTheBackground) {
  TempFolder folder;
  WriteBytes(folder / "p.col", RedZeroPalette());
  WriteBytes(folder / "two.qep", SetFile({{4, 2, 1, 1, 0, {5, 0, 6, 7, 8, 11, 10, 0}},
                                          {2, 3, 0, 0, 0, {1, 2, 0, 3, 4, 5}}}));
  std::vector<std::string> arguments = {"export", "two.qep", "--palette", "p.col", "-o", "t.gif"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const ToolRun run = RunTool(folder.path(), arguments);
  ASSERT_EQ(run.status, 0) << run.err;
  // Two turns are decoded: the second shows whether anything of the last picture stays behind when
  // the animation starts again.
  const ShownGif gif = ReadShownGif(folder / "t.gif", 2);
  EXPECT_EQ(gif.width, 4);
  EXPECT_EQ(gif.height, 3);
  EXPECT_EQ(gif.delays_cs, (std::vector<int>{3, 3}));  // 2 ticks each: 2.85 and 5.71 rounded
  ASSERT_EQ(gif.frames.size(), 4u);
  // The index expected wherever no picture pixel shows, which includes the pixels of colour 0
  // inside a picture. IndicesAsRgba is told whether index 0 is see-through.
  const std::uint8_t b = GetParam().zeroSeeThrough ? 0 : 9;
  const std::vector<std::uint8_t> first = {b, b, b, b, 5, b, 6, 7, 8, 11, 10, b};
  const std::vector<std::uint8_t> second = {b, b, 1, 2, b, b, b, 3, b, b, 4, 5};
  const std::vector<std::uint8_t> palette = Widened(RedZeroPalette());
  for (std::size_t turn = 0; turn < 2; ++turn) {
    EXPECT_EQ(gif.frames[2 * turn], IndicesAsRgba(first, palette, GetParam().zeroSeeThrough));
    EXPECT_EQ(gif.frames[2 * turn + 1], IndicesAsRgba(second, palette, GetParam().zeroSeeThrough));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportGifFrames,
                         testing::Values(Background{"StageBackground", {}, false},
                                         Background{"Transparent", {"--transparent"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExportGif, AChainThatDoesNotReturnHoldsTheStepsBeforeItsCycle) {
  TempFolder folder;
  // From 2: 2 once, then 1 and 3 for ever.
  std::vector<QepRecord> records = DifferentPictures(4, 0);
  // The links now run 2 to 1, 1 to 3 and 3 to 1. Nothing reached from 2 leads back to it, so a
  // looping GIF cannot repeat what the editor does.
  records[1].next = 3;
  records[2].next = 1;
  records[2].speed = 3;
  records[3].next = 1;
  WriteBytes(folder / "c.qep", SetFile(records));
  const ToolRun run = RunTool(folder.path(), {"export", "c.qep", "--from", "2", "-o", "c.gif"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Only a remark on standard error: the file is still written and the status is 0.
  EXPECT_NE(run.err.find("does not return"), std::string::npos);
  // 3 ticks, then 4 and 4: the frames end at 42.8, 99.9 and 157.0 ms.
  EXPECT_EQ(ReadShownGif(folder / "c.gif").delays_cs, (std::vector<int>{4, 6, 6}));
}

// Arguments that must be turned down, with the status and a part of the message expected.
struct Refusal {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string message;
};

class ExportGifRefuses : public testing::TestWithParam<Refusal> {};

// The folder must still hold only the set afterwards: a refusal may not leave an empty or partial
// output.
TEST_P(ExportGifRefuses, AndWritesNothing) {
  TempFolder folder;
  WriteBytes(folder / "one.qep", SetFile({Record(1, 1, 0, 0, 0)}));
  std::vector<std::string> arguments = {"export", "one.qep"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const ToolRun run = RunTool(folder.path(), arguments);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"one.qep"}));
}

// The set has one picture, so 0 is the only number --from can take. The other two cases pair an
// option with a kind of output it does not apply to. All three count as wrong usage, status 2,
// unlike the status 1 of a set that check cannot open.
INSTANTIATE_TEST_SUITE_P(Cases, ExportGifRefuses,
                         testing::Values(Refusal{"PictureOutsideTheSet",
                                                 {"--from", "1", "-o", "x.gif"},
                                                 2,
                                                 "--from must be a number from 0 to 0"},
                                         Refusal{"ExactForAnAnimatedPng",
                                                 {"--exact", "-o", "x.png"},
                                                 2,
                                                 "--exact goes with -o OUT.gif"},
                                         Refusal{"TransparentForPictures",
                                                 {"--transparent", "--png", "d"},
                                                 2,
                                                 "--transparent goes with -o"}),
                         [](const auto& info) { return std::string(info.param.name); });

// gifsicle's best lossless optimisation of the same frames, which it takes from the file after
// undoing every optimisation in it.
TEST(ExportGif, NoLargerThanGifsicleMakesOfTheSameFrames) {
  if (std::system("command -v gifsicle >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "gifsicle is not installed (scripts/setup installs it)";
  }
  TempFolder folder;
  // Several starting pictures, so that the size is compared on more than one chain.
  for (const char* from : {"0", "8", "15", "19", "20"}) {
    const ToolRun run = RunTool(folder.path(), {"export", QEP_SAMPLE_SET, "--palette",
                                                QEP_SAMPLE_PALETTE, "--from", from, "-o", "a.gif"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string command = "cd '" + folder.path().string() +
                                "' && gifsicle --unoptimize a.gif -o full.gif && gifsicle -O2 "
                                "full.gif -o o2.gif";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const ShownGif ours = ReadShownGif(folder / "a.gif");
    // Equal frames first: the sizes below say something only if both files show the same
    // animation.
    EXPECT_EQ(ours.frames, ReadShownGif(folder / "full.gif").frames) << from;
    EXPECT_LE(std::filesystem::file_size(folder / "a.gif"),
              std::filesystem::file_size(folder / "o2.gif"))
        << "from " << from;
  }
}

}  // namespace
