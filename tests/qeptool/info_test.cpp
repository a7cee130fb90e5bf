// qeptool info: the table and the chain the editor plays from each picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "tool_run.h"

namespace {

// 2 links back to 1, so only the chains from 1 and 2 return to where they start; 4 has no pixels.
std::vector<std::uint8_t> SampleSet() {
  // Each Record gives width, height, next, speed and extra, in that order. The links cover a chain
  // with one picture before its cycle (0 and 4), with two (3) and with none (1 and 2). The tests
  // below spell out the results, so a changed number here also changes the expected table, JSON
  // and byte counts.
  return SetFile({Record(8, 6, 1, 2, 0), Record(6, 4, 2, 0, 0), Record(4, 4, 1, 5, 0),
                  Record(10, 2, 4, 1, 0), Record(0, 3, 1, 0, 7)},
                 {1, 2, 3, 4}, "QEPv3");
}

TEST(Info, ListsThePicturesAndEveryChainWithItsTiming) {
  TempFolder folder;
  WriteBytes(folder / "sample.qep", SampleSet());
  const ToolRun run = RunTool(folder.path(), {"info", "sample.qep", "--chains"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The speed of the picture a chain starts from times the whole chain: that picture is first
  // shown for speed ticks, and later showings last speed + 1. From 2, speed 5 gives 5 ticks at
  // first, then 6 for each picture, a turn of 12. Milliseconds are rounded from the ticks of each
  // line, not added up: 12 ticks are 171 ms, although each showing of 6 is printed as 86.
  EXPECT_EQ(run.out,
            "sample.qep: QEPv3, 5 pictures, header-extra 01020304\n"
            "position  width x height  next  speed  extra\n"
            "       0      8 x 6          1      2      0\n"
            "       1      6 x 4          2      0      0\n"
            "       2      4 x 4          1      5      0\n"
            "       3     10 x 2          4      1      0\n"
            "       4      0 x 3          1      0      7\n"
            "chain from 0: ends in a cycle from 1 that does not return to 0, a turn of 6 ticks "
            "(86 ms)\n"
            "  position 0: 2 ticks (29 ms), once\n"
            "  position 1: 3 ticks (43 ms)\n"
            "  position 2: 3 ticks (43 ms)\n"
            "chain from 1: returns to 1, a turn of 2 ticks (29 ms)\n"
            "  position 1: 1 tick (14 ms); 0 ticks (0 ms) the first time after selection\n"
            "  position 2: 1 tick (14 ms)\n"
            "chain from 2: returns to 2, a turn of 12 ticks (171 ms)\n"
            "  position 2: 6 ticks (86 ms); 5 ticks (71 ms) the first time after selection\n"
            "  position 1: 6 ticks (86 ms)\n"
            "chain from 3: ends in a cycle from 1 that does not return to 3, a turn of 4 ticks "
            "(57 ms)\n"
            "  position 3: 1 tick (14 ms), once\n"
            "  position 4: 2 ticks (29 ms), once\n"
            "  position 1: 2 ticks (29 ms)\n"
            "  position 2: 2 ticks (29 ms)\n"
            "chain from 4: ends in a cycle from 1 that does not return to 4, a turn of 2 ticks "
            "(29 ms)\n"
            "  position 4: 0 ticks (0 ms), once\n"
            "  position 1: 1 tick (14 ms)\n"
            "  position 2: 1 tick (14 ms)\n");
}

TEST(Info, TheSampleSetsSpinningBarWindsUpIntoACycleThatDoesNotReturn) {
  TempFolder folder;
  const ToolRun run = RunTool(folder.path(), {"info", QEP_SAMPLE_SET, "--chain", "8"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Only the chain is compared, which leaves the picture table before it out of this test. The
  // assertion below must stop the test when no chain is found, because substr throws for a start
  // of npos.
  const std::size_t start = run.out.find("chain from ");
  ASSERT_NE(start, std::string::npos);
  // The wind-up picture has speed 0: it is not shown at all before the bar turns.
  EXPECT_EQ(run.out.substr(start),
            "chain from 8: ends in a cycle from 9 that does not return to 8, a turn of 6 ticks "
            "(86 ms)\n"
            "  position 8: 0 ticks (0 ms), once\n"
            "  position 9: 1 tick (14 ms)\n"
            "  position 10: 1 tick (14 ms)\n"
            "  position 11: 1 tick (14 ms)\n"
            "  position 12: 1 tick (14 ms)\n"
            "  position 13: 1 tick (14 ms)\n"
            "  position 14: 1 tick (14 ms)\n");
}

// Without --chain or --chains a set of any size is its header and one row a picture.
TEST(Info, ChainsOnlyWhenAsked) {
  TempFolder folder;
  std::vector<QepRecord> records(3000, Record(1, 1, 0, 255, 0));
  // The link is one byte, so it wraps: 255 links to 0, and 2999 to 3000 mod 256 = 184. Every link
  // stays inside the set, and each chain would list at least 256 pictures if it were printed
  // unasked.
  for (std::size_t p = 0; p < records.size(); ++p)
    records[p].next = static_cast<std::uint8_t>(p + 1);
  WriteBytes(folder / "large.qep", SetFile(records));
  const ToolRun run = RunTool(folder.path(), {"info", "large.qep"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2 + 3000);
  EXPECT_EQ(run.out.find("chain from"), std::string::npos);
}

struct InfoRefusal {
  // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
  // digits or underscores.
  const char* name;
  std::vector<std::string> options;
  std::string message;
};

class InfoRefuses : public testing::TestWithParam<InfoRefusal> {};

TEST_P(InfoRefuses, WithTheReason) {
  TempFolder folder;
  WriteBytes(folder / "sample.qep", SampleSet());
  std::vector<std::string> words = {"info", "sample.qep"};
  words.insert(words.end(), GetParam().options.begin(), GetParam().options.end());
  const ToolRun run = RunTool(folder.path(), words);
  // Options that cannot be used end with status 2 and no report at all; a set that cannot be
  // loaded ends with 1, as in the last test here.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

// The set has five pictures, so 5 is the first position outside it. The other two cases name
// position 1, which exists, so only the combination of options can be the reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoRefuses,
    testing::Values(
        InfoRefusal{
            "PictureOutsideTheSet", {"--chain", "5"}, "--chain must be a number from 0 to 4"},
        InfoRefusal{"JsonWithOneChain", {"--json", "--chain", "1"}, "--json holds every chain"},
        InfoRefusal{"OneChainAndAll", {"--chain", "1", "--chains"}, "not both"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Info, JsonHoldsTheSameChains) {
  TempFolder folder;
  WriteBytes(folder / "sample.qep", SampleSet());
  const ToolRun run = RunTool(folder.path(), {"info", "sample.qep", "--json"});
  EXPECT_EQ(run.status, 0);
  // With position 0, rfind can match only at the start, which makes this a test of the prefix.
  EXPECT_EQ(run.out.rfind("{\"magic\": \"QEPv3\", \"count\": 5, \"headerExtra\": \"01020304\"", 0),
            0u);
  // cycleStart is an index into steps, not a position: the chain 3, 4, 1, 2 enters its cycle at
  // index 2, which is position 1, the one the text report names. cycleTicks counts the cycle
  // alone, 2 + 2.
  EXPECT_NE(run.out.find("{\"position\": 3, \"width\": 10, \"height\": 2, \"next\": 4, \"speed\": "
                         "1, \"extra\": 0, \"chain\": {\"home\": 3, \"returnsHome\": false, "
                         "\"cycleStart\": 2, \"cycleTicks\": 4, \"cycleMs\": 57, "
                         "\"firstShowingTicks\": 1, \"steps\": [{\"position\": 3, \"ticks\": 1, "
                         "\"ms\": 14}, {\"position\": 4, \"ticks\": 2, \"ms\": 29}, "
                         "{\"position\": 1, \"ticks\": 2, \"ms\": 29}, {\"position\": 2, "
                         "\"ticks\": 2, \"ms\": 29}]}}"),
            std::string::npos)
      << run.out;
}

TEST(Info, ASetTheEditorWouldNotLoadIsRefusedWithTheReason) {
  TempFolder folder;
  std::vector<std::uint8_t> set = SampleSet();
  // The cut falls inside the first record, which starts at byte 11 and needs 55 bytes, 48 of them
  // for its 8 x 6 pixels, so it would end at byte 66.
  set.resize(40);
  WriteBytes(folder / "cut.qep", set);
  const ToolRun run = RunTool(folder.path(), {"info", "cut.qep"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "qeptool: cut.qep: picture 0: truncated record at byte 40: the record at byte 11 "
            "needs 55 bytes\n");
}

}  // namespace
