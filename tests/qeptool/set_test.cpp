// qeptool set: batch edits saved the editor's way.
#include <gtest/gtest.h>

#include "tool_run.h"

namespace {

// Five 3 x 3 pictures linked in a ring, 4 back to 0. Speed, link and extra differ from picture to
// picture, so an edit that lands on the wrong one shows in the file comparison.
std::vector<QepRecord> FivePictures() {
  std::vector<QepRecord> records;
  for (std::uint8_t p = 0; p < 5; ++p) {
    records.push_back(
        Record(3, 3, static_cast<std::uint8_t>((p + 1) % 5), p, static_cast<std::uint8_t>(10 + p)));
  }
  return records;
}

TEST(Set, ChangesOnlyThePicturesInTheRange) {
  TempFolder folder;
  WriteBytes(folder / "s.qep", SetFile(FivePictures(), {9, 8, 7, 6}, "QEPv3"));
  const ToolRun run =
      RunTool(folder.path(), {"set", "s.qep", "1-3", "--speed", "40", "--next", "4"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "s.qep: 3 pictures changed\n");
  std::vector<QepRecord> expected = FivePictures();
  // The range includes both ends. Picture 3 already links to 4, but its speed goes from 3 to 40,
  // so it still counts among the three changed.
  for (std::size_t p = 1; p <= 3; ++p) {
    expected[p].speed = 40;
    expected[p].next = 4;
  }
  // Saving turns QEPv3 into QEPv4 but keeps the four header bytes, and pictures 0 and 4 stay as
  // they were.
  EXPECT_EQ(ReadBytes(folder / "s.qep"), SetFile(expected, {9, 8, 7, 6}, "QEPv4"));
}

TEST(Set, CountsOnlyWhatChangesAndSavesNothingWhenNothingDoes) {
  TempFolder folder;
  // A QEPv3 set with bytes after its records: any save would show as QEPv4 without them.
  std::vector<std::uint8_t> set = SetFile(FivePictures(), {}, "QEPv3");
  set.push_back(0xAB);
  WriteBytes(folder / "s.qep", set);
  // Picture 1 already has speed 1 and extra 11, so both options ask for what is there.
  const ToolRun none =
      RunTool(folder.path(), {"set", "s.qep", "1", "--speed", "1", "--extra", "11"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out,
            "s.qep: nothing changed: the pictures at 1 already have these values; the set is not "
            "saved\n");
  EXPECT_EQ(ReadBytes(folder / "s.qep"), set);
  // Picture 2 has speed 2 already.
  const ToolRun some = RunTool(folder.path(), {"set", "s.qep", "2-3", "--speed", "2"});
  EXPECT_EQ(some.status, 0) << some.err;
  // Picture 3 alone changes, from speed 3 to 2.
  EXPECT_EQ(some.out, "s.qep: 1 picture changed\n");
}

// The message is the part between the "qeptool: " prefix and the closing hint to see --help; the
// test adds both.
struct SetRefusal {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

class SetRefuses : public testing::TestWithParam<SetRefusal> {};

TEST_P(SetRefuses, WrongUsageAndLeavesTheSetAlone) {
  TempFolder folder;
  const std::vector<std::uint8_t> set = SetFile(FivePictures());
  WriteBytes(folder / "s.qep", set);
  std::vector<std::string> arguments = {"set", "s.qep"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const ToolRun run = RunTool(folder.path(), arguments);
  // Wrong usage ends with 2, unlike a save that fails, which ends with 1.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            std::string("qeptool: ") + GetParam().message + "\nqeptool: see qeptool --help\n");
  EXPECT_EQ(ReadBytes(folder / "s.qep"), set);
}

// The set has five pictures, so the highest position or link is 4. In 2-5 the start is valid, and
// the message names the end, 5. Some limits come from the set itself, so the tool has to read it
// before it can refuse.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetRefuses,
    testing::Values(
        SetRefusal{"LinkBeyondTheCount",
                   {"all", "--next", "5"},
                   "--next must be a number from 0 to 4, not \"5\""},
        SetRefusal{"RangeBeyondTheCount",
                   {"2-5", "--speed", "1"},
                   "POS must be a number from 0 to 4, not \"5\""},
        SetRefusal{"RangeBackwards", {"3-1", "--speed", "1"}, "POS 3-1 runs backwards"},
        SetRefusal{"SpeedAbove255",
                   {"all", "--speed", "256"},
                   "--speed must be a number from 0 to 255, not \"256\""},
        SetRefusal{"NothingToSet", {"all"}, "nothing to set: give --speed, --next or --extra"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Set, AFailedSaveLeavesTheOldFileIntact) {
  TempFolder folder;
  // Larger than the 1 KiB the shell lets the save write.
  std::vector<QepRecord> records = FivePictures();
  records.push_back(Record(40, 40, 0, 0, 0));
  const std::vector<std::uint8_t> set = SetFile(records);
  WriteBytes(folder / "s.qep", set);
  // Ignoring XFSZ matters: by default that signal kills a process that writes past the limit, and
  // the tool could not report the error. Ignored, it turns into a failed write. Picture 5 alone
  // has 1600 pixels, well over the limit. The test wrote s.qep itself, outside this shell, so the
  // limit did not touch it.
  const ToolRun run =
      RunTool(folder.path(), {"set", "s.qep", "all", "--speed", "1"}, "trap '' XFSZ; ulimit -f 2;");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qeptool: cannot write s.qep: the write failed (disk full?)\n");
  EXPECT_EQ(ReadBytes(folder / "s.qep"), set);
  // The failed save must not leave a partly written file beside the set either.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"s.qep"}));
}

}  // namespace
