// Every file qeptool writes takes the editor's save route: a file it replaces keeps its owner,
// group, attributes and links; special files and folders at an output name are refused at once;
// a signal that ends an export leaves nothing beside its outputs; standard output that cannot be
// written is a failure.
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "support/process_run.h"
#include "support/small_file_system.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> SmallSet() {
  return SetFile({Record(20, 10, 1, 2, 0), Record(10, 20, 0, 3, 0)});
}

struct OutputCase {
  const char* name;
  std::vector<std::string> words;  // the run, writing "out" + extension in the folder
  std::string output;
};

// Each output form, onto a file of another owner with an attribute and a second name.
const std::vector<OutputCase> OutputForms = {
    {"gif", {"export", "set.qep", "-o", "out.gif"}, "out.gif"},
    {"apng", {"export", "set.qep", "-o", "out.png"}, "out.png"},
    {"sheet", {"export", "set.qep", "--sheet", "out.png"}, "out.png"},
    {"png folder", {"export", "set.qep", "--png", "pictures"}, "pictures/manifest.txt"},
    {"thumbnail", {"thumbnail", "set.qep", "out.png"}, "out.png"},
    {"palette", {"palette", "set.col", "out.gpl"}, "out.gpl"},
    {"build", {"build", "pictures/manifest.txt", "-o", "out.qep"}, "out.qep"},
};

std::string Attribute(const std::string& file) {
  char value[16] = {};
  const ssize_t size = ::getxattr(file.c_str(), "user.note", value, sizeof value);
  return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : "";
}

TEST(Outputs, AReplacedFileKeepsItsOwnerAttributesAndLinks) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to make files of other users";
  for (const bool linked : {false, true}) {
    for (const OutputCase& c : OutputForms) {
      SCOPED_TRACE(std::string(c.name) + (linked ? ", hard-linked" : ""));
      TempFolder folder;
      WriteBytes(folder / "set.qep", SmallSet());
      WriteBytes(folder / "set.col", std::vector<std::uint8_t>(768, 9));
      if (c.words[0] == "build") {
        ASSERT_EQ(RunTool(folder.path(), {"export", "set.qep", "--png", "pictures"}).status, 0);
      }
      const std::string out = folder / c.output;
      fs::create_directories(fs::path(out).parent_path());
      WriteBytes(out, {1, 2, 3});
      ASSERT_EQ(::chown(out.c_str(), 4242, 4343), 0);
      ASSERT_EQ(::setxattr(out.c_str(), "user.note", "kept", 4, 0), 0);
      if (linked) fs::create_hard_link(out, folder / "second");
      const ToolRun run = RunTool(folder.path(), c.words);
      ASSERT_EQ(run.status, 0) << run.err;
      struct stat info {};
      ASSERT_EQ(::stat(out.c_str(), &info), 0);
      EXPECT_NE(ReadBytes(out), (std::vector<std::uint8_t>{1, 2, 3}));
      EXPECT_EQ(info.st_uid, 4242u);
      EXPECT_EQ(info.st_gid, 4343u);
      EXPECT_EQ(Attribute(out), "kept");
      if (linked) {
        EXPECT_EQ(ReadBytes(folder / "second"), ReadBytes(out)) << "the link split";
      }
      const std::vector<std::string> names = fs::path(out).parent_path() == folder.path()
                                                 ? folder.Names()
                                                 : std::vector<std::string>{};
      for (const std::string& name : names) {
        EXPECT_EQ(name.find(".save-"), std::string::npos) << name;
        EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
      }
    }
  }
}

// A FIFO would block the command for ever, a device take the bytes elsewhere, a folder cannot be
// a file: all are refused before anything is written, directly or through a link. A link to a
// regular file writes that file and stays a link.
TEST(Outputs, SpecialFilesAtAnOutputNameAreRefusedAtOnce) {
  TempFolder folder;
  WriteBytes(folder / "set.qep", SmallSet());
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", folder / "fifo.gif");
  fs::create_symlink("/dev/null", folder / "null.png");
  fs::create_directory(folder / "folder.qep");
  fs::create_directory(folder / "pictures");
  fs::create_symlink("../fifo", folder.path() / "pictures" / "manifest.txt");
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"export", "set.qep", "-o", "fifo.gif"}, "qeptool: fifo.gif is not a regular file\n"},
      {{"export", "set.qep", "--sheet", "null.png"}, "qeptool: null.png is not a regular file\n"},
      {{"thumbnail", "set.qep", "null.png"}, "qeptool: null.png is not a regular file\n"},
      {{"export", "set.qep", "--png", "pictures"},
       "qeptool: pictures/manifest.txt is not a regular file\n"},
  };
  const std::vector<std::string> names = folder.Names();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[2] + " " + c.words.back());
    const ToolRun run = RunTool(folder.path(), c.words);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(folder.Names(), names);
    EXPECT_EQ(fs::directory_iterator(folder.path() / "pictures")->path().filename(), "manifest.txt");
  }
  const ToolRun onFolder = RunTool(folder.path(), {"export", "set.qep", "-o", "folder.qep"});
  EXPECT_NE(onFolder.err.find("folder.qep"), std::string::npos);

  WriteBytes(folder / "real.gif", {1});
  fs::create_symlink("real.gif", folder / "link.gif");
  ASSERT_EQ(RunTool(folder.path(), {"export", "set.qep", "-o", "link.gif"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(folder / "link.gif"));
  EXPECT_EQ(ReadBytes(folder / "real.gif").size(), fs::file_size(folder / "link.gif"));
  EXPECT_GT(fs::file_size(folder / "real.gif"), 1u);
}

TEST(Outputs, BuildOntoAFolderSaysItIsAFolder) {
  TempFolder folder;
  WriteBytes(folder / "set.qep", SmallSet());
  ASSERT_EQ(RunTool(folder.path(), {"export", "set.qep", "--png", "pictures"}).status, 0);
  fs::create_directory(folder / "out.qep");
  const ToolRun run = RunTool(folder.path(), {"build", "pictures/manifest.txt", "-o", "out.qep"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "qeptool: out.qep is a folder, not a file\n");
}

TEST(Outputs, AReadOnlyFileSystemIsNamed) {
  TempFolder folder;
  fs::create_directory(folder / "ro");
  SmallFileSystem disk(folder / "ro");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs the superuser";
  WriteBytes(folder / "ro/set.qep", SmallSet());
  ASSERT_TRUE(disk.MakeReadOnly());
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"set", "ro/set.qep", "0", "--speed", "9"},
        {"export", "ro/set.qep", "-o", "ro/out.gif"}}) {
    SCOPED_TRACE(words[0]);
    const ToolRun run = RunTool(folder.path(), words);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qeptool: cannot write " + words[words[0] == "set" ? 1 : 3] +
                           ": read-only file system\n");
  }
}

TEST(Outputs, StandardOutputThatCannotBeWrittenIsAFailure) {
  TempFolder folder;
  WriteBytes(folder / "set.qep", SetFile({Record(20, 10, 5, 2, 0)}));  // a broken link to report
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"info", "set.qep"}, {"check", "set.qep"}, {"--help"},
        {"export", "set.qep", "-o", "-"}}) {
    SCOPED_TRACE(words[0]);
    std::vector<std::string> arguments = {"-c", "exec \"$0\" \"$@\" >/dev/full", QEPTOOL_PATH};
    arguments.insert(arguments.end(), words.begin(), words.end());
    const ToolRun run = RunProcess("/bin/sh", folder.path(), arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
  }
}

// Stopped at any moment of a large export, by any signal that ends it: no staging file is left.
TEST(Outputs, AnExportEndedByASignalLeavesNothingBeside) {
  TempFolder folder;
  std::vector<QepRecord> records;
  for (int p = 0; p < 400; ++p) records.push_back(Record(60, 60, 0, 1, 0));
  WriteBytes(folder / "set.qep", SetFile(records));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunTool(folder.path(), {"export", "set.qep", "--png", "pictures"}).status, 0);
  const long run_us = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  std::mt19937 random(5);
  std::uniform_int_distribution<long> delay_us(run_us / 10, run_us);
  int ended = 0;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM, SIGPIPE}) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      SCOPED_TRACE(std::string(strsignal(signal)) + ", attempt " + std::to_string(attempt));
      fs::remove_all(folder / "pictures");
      const pid_t tool = StartProcess(QEPTOOL_PATH, folder.path(),
                                      {"export", "set.qep", "--png", "pictures"});
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
      ::kill(tool, signal);
      int status = 0;
      ::waitpid(tool, &status, 0);
      ended += WIFSIGNALED(status);
      if (!fs::exists(folder / "pictures")) continue;
      for (const auto& entry : fs::directory_iterator(folder / "pictures")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".save-"), std::string::npos) << name;
      }
    }
  }
  RecordProperty("ended_by_signal", ended);
}

// A target written in place (a second name) that has no room for the new set is refused before
// its first byte: never half new and half old.
TEST(Outputs, AnInPlaceBuildWithoutRoomLeavesTheOldFile) {
  TempFolder folder;
  std::vector<QepRecord> records;
  for (int p = 0; p < 4; ++p) records.push_back(Record(100, 100, 0, 1, 0));
  WriteBytes(folder / "set.qep", SetFile(records));
  ASSERT_EQ(RunTool(folder.path(), {"export", "set.qep", "--png", "pictures"}).status, 0);
  const std::vector<std::uint8_t> old = SetFile({Record(10, 10, 0, 1, 0)});
  WriteBytes(folder / "out.qep", old);
  fs::create_hard_link(folder / "out.qep", folder / "second.qep");
  // 20 KiB: less than the new set.
  const ToolRun run =
      RunTool(folder.path(), {"build", "pictures/manifest.txt", "-o", "out.qep"}, "ulimit -f 20;");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write out.qep"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(folder / "out.qep"), old);
}

// Names up to the file system's limit of 255 bytes, where a staging name cannot be longer: every
// output form makes and then replaces such a file.
TEST(Outputs, NamesUpToTheFileSystemsLimitAreWritten) {
  TempFolder folder;
  WriteBytes(folder / "set.qep", SmallSet());
  for (const std::size_t length : {245u, 255u}) {
    const std::string stem(length - 4, 'n');
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"export", "set.qep", "-o", stem + ".gif"},
          {"export", "set.qep", "-o", stem + ".png"},
          {"export", "set.qep", "--sheet", stem + ".png"},
          {"thumbnail", "set.qep", stem + ".png"},
          {"build", "set.gif", "-o", stem + ".qep"}}) {
      SCOPED_TRACE(words[0] + " " + words[2] + " of " + std::to_string(length));
      if (words[0] == "build") {
        ASSERT_EQ(RunTool(folder.path(), {"export", "set.qep", "-o", "set.gif"}).status, 0);
      }
      for (int round = 0; round < 2; ++round) {
        const ToolRun run = RunTool(folder.path(), words);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_GT(fs::file_size(folder / words.back()), 0u);
      }
      fs::remove(folder / words.back());
      fs::remove(folder / "set.gif");
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"set.qep"});
    }
  }
}

// A name with terminal escapes or a newline, from the command line or a manifest, is printed
// with its control bytes as \xNN.
TEST(Outputs, ControlBytesInNamesArePrintedEscaped) {
  TempFolder folder;
  WriteBytes(folder / "set.qep", SmallSet());
  WriteText(folder / "m.txt", "\"\x1B[2Jgone\x07.png\"\n");
  const ToolRun missing = RunTool(folder.path(), {"info", "\x1B]0;title\x07\n.qep"});
  EXPECT_EQ(missing.err, "qeptool: cannot open \\x1B]0;title\\x07\\x0A.qep: file not found\n");
  const ToolRun listed = RunTool(folder.path(), {"build", "m.txt", "-o", "out.qep"});
  EXPECT_EQ(listed.err, "qeptool: m.txt:1: cannot open \\x1B[2Jgone\\x07.png: file not found\n");
}

}  // namespace
