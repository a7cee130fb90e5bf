// The command line: help, version and wrong usage.
#include <gtest/gtest.h>

#include "tool_run.h"

namespace {

// Each command is run as its own process and must answer help with status 0. The trailing space in
// the expected usage line makes the command a whole word, so "usage: qeptool set " cannot be met
// by a longer name that starts with "set".
TEST(Usage, EveryCommandHasHelpWithItsUsageAndExitStatuses) {
  TempFolder folder;
  for (const char* command : {"info", "check", "export", "build", "set", "palette"}) {
    const ToolRun run = RunTool(folder.path(), {command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    // Searching backwards from position 0 can match only at the very start, so 0 here means that
    // the output begins with the usage line; text printed before it would give npos.
    EXPECT_EQ(run.out.rfind(std::string("usage: qeptool ") + command + " ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Exit status: 0 "), std::string::npos) << command;
  }
  const ToolRun overview = RunTool(folder.path(), {"--help"});
  EXPECT_EQ(overview.status, 0);
  EXPECT_NE(overview.out.find("Exit status: 0 success"), std::string::npos);
}

// The output of the long form is taken once as the reference and every other spelling must equal
// it byte for byte, so a change to the help text needs no change here.
TEST(Usage, HelpIsAlsoDashHAndTheHelpCommand) {
  TempFolder folder;
  const std::string overview = RunTool(folder.path(), {"--help"}).out;
  EXPECT_EQ(RunTool(folder.path(), {"-h"}).out, overview);
  EXPECT_EQ(RunTool(folder.path(), {"help"}).out, overview);
  for (const char* asking : {"--help", "-h"}) {
    // A help option after "help" must give the overview and not be looked up as a command, which
    // would end as "unknown command" with status 2.
    const ToolRun run = RunTool(folder.path(), {"help", asking});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, overview) << asking;
  }
  for (const char* command : {"info", "check", "export", "build", "set", "palette"}) {
    const ToolRun help = RunTool(folder.path(), {command, "--help"});
    // The second form puts -h after an ordinary argument. The test makes no file "x", so status 0
    // also shows that help is answered before the argument is opened.
    for (const std::vector<std::string>& other :
         {std::vector<std::string>{"help", command}, std::vector<std::string>{command, "x", "-h"}}) {
      const ToolRun run = RunTool(folder.path(), other);
      EXPECT_EQ(run.status, 0) << command;
      EXPECT_EQ(run.out, help.out) << command;
    }
  }
  // After "--" a word is a file's name, whatever it looks like.
  const ToolRun run = RunTool(folder.path(), {"info", "--", "--help"});
  // Status 1 is a run that failed on its file; wrong usage is status 2. Getting 1 here proves that
  // the word passed the argument check as a name.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qeptool: cannot open --help: file not found\n");
}

TEST(Usage, VersionIsTheProjectVersion) {
  TempFolder folder;
  const ToolRun run = RunTool(folder.path(), {"--version"});
  EXPECT_EQ(run.status, 0);
  // The macro must expand to a string literal, because the three pieces are joined at compile
  // time.
  EXPECT_EQ(run.out, "qeptool " QEPTOOL_VERSION "\n");
}

// One wrong command line. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. The message is the bare text, without the program prefix
// and the closing hint, which the test adds.
struct WrongUsage {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

class Usage : public testing::TestWithParam<WrongUsage> {};

// For {"info"} with "missing SET" the whole error output must be "qeptool: missing SET", a
// newline, then "qeptool: see qeptool --help" and a newline. Since the comparison is exact, a
// second complaint about the same command line would fail the case.
TEST_P(Usage, IsStatusTwoWithAMessage) {
  TempFolder folder;
  const ToolRun run = RunTool(folder.path(), GetParam().arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            std::string("qeptool: ") + GetParam().message + "\nqeptool: see qeptool --help\n");
  // Standard output stays empty, so a caller that redirects it never takes an error text for a
  // result.
  EXPECT_EQ(run.out, "");
}

// None of the files named in these cases is created, so each message has to come from checking the
// arguments before an input is opened. The value "all.GIF" shows that a file's kind is told from
// its ending without regard to case. A new case needs only another entry here.
INSTANTIATE_TEST_SUITE_P(
    Cases, Usage,
    testing::Values(WrongUsage{"NoCommand", {}, "no command given"},
                    WrongUsage{"UnknownCommand", {"draw"}, "unknown command draw"},
                    WrongUsage{"MissingSet", {"info"}, "missing SET"},
                    WrongUsage{"ExtraArgument", {"info", "a", "b"}, "unexpected argument b"},
                    WrongUsage{"UnknownOption", {"info", "a", "--jsn"}, "unknown option --jsn"},
                    WrongUsage{"MissingValue", {"export", "a", "--from"}, "--from needs a value"},
                    WrongUsage{"NoExportForm",
                               {"export", "a"},
                               "give one of -o OUT.gif, --png DIR, --sheet OUT.png"},
                    WrongUsage{"BuildWithoutOutput", {"build", "m.txt"}, "missing -o SET"},
                    WrongUsage{"PngPaletteOutput",
                               {"palette", "a.col", "b.png"},
                               "a PNG palette can be read, not written"},
                    WrongUsage{"HelpForTwoCommands", {"help", "info", "check"},
                               "unexpected argument check"},
                    WrongUsage{"HelpForNoSuchCommand", {"help", "draw"}, "unknown command draw"},
                    WrongUsage{"AnimationNamedJpeg",
                               {"export", "a", "-o", "walk.jpg"},
                               "-o writes a GIF, but walk.jpg names a JPEG file"},
                    WrongUsage{"SheetNamedGif",
                               {"export", "a", "--sheet", "all.GIF"},
                               "--sheet writes a PNG, but all.GIF names a GIF file"},
                    WrongUsage{"FramesToStandardOutput",
                               {"export", "a", "--png", "-"},
                               "--png writes a folder of files, not standard output"},
                    WrongUsage{"SetNamedPng",
                               {"build", "m.txt", "-o", "walk.png"},
                               "build writes a QEP set, but walk.png names a PNG file"},
                    WrongUsage{"PaletteNamedGif",
                               {"palette", "a.col", "b.gif"},
                               "palette writes .gpl, .pal, .act or the editor's 768-byte file, "
                               "but b.gif names a GIF file"},
                    WrongUsage{"SetOnStandardInput",
                               {"set", "-", "all", "--speed", "1"},
                               "set saves its SET, so SET must be a file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
