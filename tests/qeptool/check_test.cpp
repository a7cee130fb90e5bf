// qeptool check on each kind of bad set.
#include <gtest/gtest.h>

#include <filesystem>

#include "tool_run.h"

namespace {

// Takes the bytes by value, so a shared set such as Good stays unchanged for the other cases.
std::vector<std::uint8_t> Append(std::vector<std::uint8_t> bytes, std::size_t extra) {
  bytes.insert(bytes.end(), extra, 0xAA);
  return bytes;
}

// Two pictures: records at bytes 11 (7 + 6 bytes) and 24 (7 + 4 bytes); 35 bytes in all.
const std::vector<std::uint8_t> Good = SetFile({Record(3, 2, 1, 2, 0), Record(2, 2, 0, 1, 0)});

// One set and what check makes of it. In these cases an error gives status 1 with or without
// --strict, while warnings alone give 0, and 1 under --strict.
struct CheckCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> lines;  // what check prints, after "s.qep: "
  int status;
  int strictStatus;
};

class Check : public testing::TestWithParam<CheckCase> {};

// Runs the tool twice on the same file: the first run is held to its exact text and status, the
// second, with --strict, to its status alone.
TEST_P(Check, ReportsEachProblemOnItsOwnLine) {
  TempFolder folder;
  WriteBytes(folder / "s.qep", GetParam().bytes);
  std::string expected;
  // Joined in the order given, so check must print the lines in that order and nothing else; a
  // case without lines expects empty output.
  for (const std::string& line : GetParam().lines) expected += "s.qep: " + line + "\n";
  const ToolRun run = RunTool(folder.path(), {"check", "s.qep"});
  EXPECT_EQ(run.out, expected);
  // Problems found in a set are the result of check and go to standard output, even when they are
  // errors.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(RunTool(folder.path(), {"check", "s.qep", "--strict"}).status, GetParam().strictStatus);
}

// Case names become part of the test names, so they keep to letters and digits. Cut to 33 bytes,
// Good has the second record's header but not its end at 24 + 11 = 35; cut to 30, even that
// header, which ends at 31, is incomplete. In LargerThanTheStage picture 0 just fits, picture 1 is
// one row too high and picture 2 one column too wide, hence the count 2 and the first picture 1. A
// width of 256 earns two warnings, one for the width and one for the stage.
INSTANTIATE_TEST_SUITE_P(
    Sets, Check,
    testing::Values(
        CheckCase{"Sound", Good, {}, 0, 0},
        CheckCase{"VersionThree", SetFile({Record(1, 1, 0, 0, 0)}, {}, "QEPv3"), {}, 0, 0},
        CheckCase{"WrongMagic",
                  SetFile({Record(1, 1, 0, 0, 0)}, {}, "QEPV4"),
                  {"error: wrong magic \"QEPV4\", expected \"QEPv4\" or \"QEPv3\""},
                  1,
                  1},
        CheckCase{"TruncatedHeader",
                  Cut(Good, 9),
                  {"error: truncated header at byte 9: the header needs 11 bytes"},
                  1,
                  1},
        CheckCase{"TruncatedRecord",
                  Cut(Good, 33),
                  {"error: picture 1: truncated record at byte 33: the record at byte 24 needs "
                   "11 bytes"},
                  1,
                  1},
        CheckCase{"TruncatedRecordHeader",
                  Cut(Good, 30),
                  {"error: picture 1: truncated record at byte 30: the record at byte 24 needs "
                   "at least 7 bytes"},
                  1,
                  1},
        CheckCase{"CountZero",
                  SetFile({}),
                  {"error: count 0: the editor refuses a set without pictures"},
                  1,
                  1},
        CheckCase{"LinkBeyondTheCount",
                  SetFile({Record(1, 1, 0, 0, 0), Record(1, 1, 2, 0, 0)}),
                  {"error: picture 1: links to 2, beyond the last picture 1"},
                  1,
                  1},
        // The stage shows 138 x 85 whole; one line for all pictures beyond it, naming the first.
        CheckCase{"AsLargeAsTheStage", SetFile({Record(138, 85, 0, 0, 0)}), {}, 0, 0},
        CheckCase{"LargerThanTheStage",
                  SetFile({Record(138, 85, 1, 0, 0), Record(1, 86, 2, 0, 0),
                           Record(139, 1, 0, 0, 0)}),
                  {"warning: 2 pictures are larger than the 138 x 85 the stage shows whole; the "
                   "rest paints over the window around it (the first: picture 1, 1 x 86)"},
                  0,
                  1},
        CheckCase{"WiderThan255",
                  SetFile({Record(256, 1, 0, 0, 0)}),
                  {"warning: picture 0: width 256 above 255: the editor draws it from its width "
                   "mod 256",
                   "warning: 1 picture is larger than the 138 x 85 the stage shows whole; the "
                   "rest paints over the window around it (the first: picture 0, 256 x 1)"},
                  0,
                  1},
        CheckCase{"BytesAfterTheLastRecord",
                  Append(Good, 5),
                  {"warning: 5 bytes after the last record: the editor ignores them and a save "
                   "drops them"},
                  0,
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Check, AMissingSetIsAFailure) {
  TempFolder folder;
  const ToolRun run = RunTool(folder.path(), {"check", "none.qep"});
  EXPECT_EQ(run.status, 1);
  // With no set to report on, the message goes to standard error under the tool's name.
  EXPECT_EQ(run.err, "qeptool: cannot open none.qep: file not found\n");
}

}  // namespace

namespace {

// Sizes are 64-bit end to end: the trailing bytes of a set of 5 GB are all counted (sparse, so the
// file costs no disk).
TEST(Check, TrailingBytesOfASetOver4GiBAreAllCounted) {
  TempFolder folder;
  const std::vector<std::uint8_t> set = SetFile({Record(2, 2, 0, 0, 0)});
  WriteBytes(folder / "big.qep", set);
  // Widened before the shift, since 5 << 30 does not fit a 32-bit int.
  const std::uintmax_t size = std::uintmax_t{5} << 30;
  // Growing the file appends zero bytes, so everything after the set's own 22 bytes (11 + 7 + 4)
  // is trailing.
  std::filesystem::resize_file(folder / "big.qep", size);
  const ToolRun run = RunTool(folder.path(), {"check", "big.qep"});
  EXPECT_EQ(run.status, 0) << run.err;
  // 5368709120 - 22 = 5368709098 bytes are expected; a size cut to 32 bits would give 1073741802.
  EXPECT_NE(run.out.find(std::to_string(size - set.size()) + " bytes after the last record"),
            std::string::npos)
      << run.out;
}

}  // namespace
