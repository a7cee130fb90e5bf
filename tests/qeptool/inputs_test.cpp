// What qeptool reads and writes besides plain files: standard streams, pipes, FIFOs, folders, and
// the progress line that only a terminal gets.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tool_run.h"

namespace {

struct StreamCase {
  const char* name;
  const char* shellPrefix;  // sets up the stream the arguments name
  std::vector<std::string> arguments;
};

class ReadsAStream : public testing::TestWithParam<StreamCase> {};

// The same report as for the file itself, under the name the user gave.
TEST_P(ReadsAStream, AsTheFileItself) {
  TempFolder folder;
  WriteBytes(folder / "s.qep", SetFile({Record(2, 2, 1, 3, 0), Record(1, 1, 0, 0, 0)}));
  const ToolRun direct = RunTool(folder.path(), {"info", "s.qep"});
  ASSERT_EQ(direct.status, 0) << direct.err;
  const ToolRun run = RunTool(folder.path(), GetParam().arguments, GetParam().shellPrefix);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string& given = GetParam().arguments.back();
  std::string expected = direct.out;
  expected.replace(0, std::string("s.qep").size(), given);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"s.qep"}));  // no copy left behind
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ReadsAStream,
    testing::Values(StreamCase{"StandardInput", "exec <s.qep;", {"info", "-"}},
                    StreamCase{"Pipe", "cat s.qep |", {"info", "-"}},
                    StreamCase{"Fifo", "mkfifo f && (cat s.qep >f &) && trap 'rm f' EXIT;",
                               {"info", "f"}},
                    StreamCase{"OptionsEndedForADashName",
                               "cp s.qep ./-s.qep && trap 'rm ./-s.qep' EXIT;",
                               {"info", "--", "-s.qep"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Streams, CheckAndExportReadAPipeAndExportWritesStandardOutput) {
  TempFolder folder;
  WriteBytes(folder / "s.qep", SetFile({Record(2, 2, 0, 3, 0)}));
  const ToolRun check = RunTool(folder.path(), {"check", "-", "--strict"}, "cat s.qep |");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"export", "-", "-o", "-"},
        std::vector<std::string>{"export", "-", "--sheet", "-"}}) {
    const ToolRun run = RunTool(folder.path(), arguments, "cat s.qep |");
    ASSERT_EQ(run.status, 0) << run.err;
    const bool gif = arguments[2] == "-o";
    EXPECT_EQ(run.out.substr(0, gif ? 6 : 8), gif ? "GIF89a" : "\x89PNG\r\n\x1a\n");
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"s.qep"}));
}

TEST(Streams, AFolderIsSaidToBeOne) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "sets");
  for (const char* command : {"check", "info"}) {
    const ToolRun run = RunTool(folder.path(), {command, "sets"});
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(run.err, "qeptool: sets is a folder, not a file\n") << command;
  }
}

// What a shell command in the folder writes on its standard output.
std::string ShellOutput(const TempFolder& folder, const std::string& command) {
  const std::string out = folder / ".shell-out";
  const std::string line =
      "cd '" + folder.path().string() + "' && { " + command + "; } >'" + out + "'";
  EXPECT_EQ(std::system(line.c_str()), 0) << command;
  const std::vector<std::uint8_t> bytes = ReadBytes(out);
  std::filesystem::remove(out);
  return {bytes.begin(), bytes.end()};
}

TEST(Progress, OnATerminalOnlyAndClearedAtTheEnd) {
  TempFolder folder;
  std::vector<QepRecord> records;
  for (std::uint8_t p = 0; p < 40; ++p) {
    records.push_back(Record(3, 3, static_cast<std::uint8_t>((p + 1) % 40), 0, 0));
  }
  WriteBytes(folder / "fresh.qep", SetFile(records));
  const std::string tool = QEPTOOL_PATH;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"export s.qep --png frames", "qeptool: export: 40 of 40 pictures (100%)"},
      {"build frames/manifest.txt -o again.qep", "qeptool: build: 40 of 40 pictures (100%)"},
      {"export s.qep -o s.gif", "qeptool: export: 39 of 40 frames (97%)"},
      {"set s.qep all --speed 4", "qeptool: set: saving s.qep"}};
  for (const auto& [arguments, line] : cases) {
    // Every run starts from the same set, so that each of them has work to do.
    const std::string command = "cp fresh.qep s.qep && '" + tool + "' " + arguments;
    const std::string piped = ShellOutput(folder, command + " 2>&1 | grep -c 'qeptool:' || true");
    EXPECT_EQ(piped, "0\n") << arguments;
    // `script` gives the command a terminal; what it copies out is what the terminal got.
    const std::string terminal = ShellOutput(folder, "script -qec \"" + command + "\" /dev/null");
    const std::size_t shown = terminal.rfind("\r" + line);
    ASSERT_NE(shown, std::string::npos) << arguments << ": " << terminal;
    // The line is erased before anything else is written and before the command ends.
    EXPECT_EQ(terminal.find("\r\033[K", shown), shown + 1 + line.size()) << arguments;
  }
}

}  // namespace
