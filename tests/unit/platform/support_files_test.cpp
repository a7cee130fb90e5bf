/*
 * Checks the search for support files at two levels. SupportFileFolders is compared with literal
 * lists, while SupportFilePath runs against real files in a temporary folder and around the test
 * executable. The copies are removed one at a time, so each lookup has to fall through to the next
 * place until none is left and a message is expected. These lookups depend on the process's
 * current folder, which the tests change and put back at the end.
 */
#include "platform/support_files.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/console.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(SupportFiles, FoldersFollowTheExecutableThenTheConfiguredOne) {
  struct Case {
    std::string executableFolder, configured;
    std::vector<std::string> folders;
  };
  // The derived folder is share/qepedit next to the executable's folder, so /opt/qep/bin gives
  // /opt/qep/share/qepedit. For /usr/bin that equals the configured folder, which is then listed
  // once. An empty executable folder leaves the configured one alone.
  const std::vector<Case> cases = {
      {"/opt/qep/bin", "/usr/local/share/qepedit",
       {"/opt/qep/bin", "/opt/qep/share/qepedit", "/usr/local/share/qepedit"}},
      {"/usr/bin", "/usr/share/qepedit", {"/usr/bin", "/usr/share/qepedit"}},
      {"/home/u/qepedit/build/bin", "/usr/local/share/qepedit",
       {"/home/u/qepedit/build/bin", "/home/u/qepedit/build/share/qepedit",
        "/usr/local/share/qepedit"}},
      {"", "/usr/share/qepedit", {"/usr/share/qepedit"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SupportFileFolders(c.executableFolder, c.configured), c.folders)
        << c.executableFolder;
  }
}

// The stream is a temporary, closed at the end of the statement, so the one-byte file is complete
// before the next call looks for it.
void Touch(const fs::path& name) { std::ofstream(name) << 'x'; }

TEST(SupportFiles, TheCurrentFolderComesFirstThenBesideTheProgramThenItsDataFolder) {
  TempFolder folder;
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  const std::string name = "support-" + std::to_string(::getpid()) + ".fnt";
  // The link leads to the running test binary, so the program folder here is the one that holds
  // the tests.
  const fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path data = programFolder.parent_path() / "share" / "qepedit";
  // Has to be read before create_directories, after which the answer would be true in every run;
  // the cleanup at the end depends on it.
  const bool dataFolderExisted = fs::exists(data);
  fs::create_directories(data);
  Touch(name);
  Touch(programFolder / name);
  Touch(data / name);

  // All three copies exist at this point. A hit in the current folder gives the name back as it
  // was passed, with no folder in front.
  EXPECT_EQ(SupportFilePath(name), name);
  fs::remove(name);
  EXPECT_EQ(SupportFilePath(name), (programFolder / name).string());
  fs::remove(programFolder / name);
  EXPECT_EQ(SupportFilePath(name), (data / name).string());
  fs::remove(data / name);

  // Empties the transcript, so that the comparison with it below covers this one lookup.
  ClearConsoleTranscript();
  testing::internal::CaptureStderr();
  // A file found nowhere still yields the bare name; the failure shows in the message, not in the
  // result.
  EXPECT_EQ(SupportFilePath(name), name);
  const std::string message = testing::internal::GetCapturedStderr();
  const std::string expected = "Support file " + name + " not found in " +
                               fs::current_path().string() + ", " + programFolder.string() +
                               ", " + data.string();
  // The configured folder closes the list unless it is one of the others.
  EXPECT_EQ(message.substr(0, expected.size()), expected);
  EXPECT_EQ(message.back(), '\n');
  // One newline, already known to be the last character, means the whole folder list stands on a
  // single line.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  EXPECT_EQ(ConsoleTranscript(), message);

  if (!dataFolderExisted) fs::remove_all(programFolder.parent_path() / "share");
  // The current folder belongs to the whole process, so later tests would otherwise start from the
  // temporary one.
  fs::current_path(previous);
}

// The launcher starts the editor in the set's folder: a file there of a support file's name is not
// taken while the launcher's data folder has its own, and is taken only where the launcher's folder lacks the file.
TEST(SupportFiles, TheLaunchersDataFolderComesBeforeTheCurrentOne) {
  TempFolder folder;
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  const fs::path data = folder.path() / "installed";
  fs::create_directories(data);
  const std::string name = "launched-" + std::to_string(::getpid()) + ".fnt";
  Touch(name);
  Touch(data / name);
  ::setenv(LauncherDataFolderVariable, data.c_str(), 1);

  EXPECT_EQ(SupportFilePath(name), (data / name).string());
  fs::remove(data / name);
  EXPECT_EQ(SupportFilePath(name), name);
  fs::remove(name);
  ClearConsoleTranscript();
  testing::internal::CaptureStderr();
  SupportFilePath(name);
  const std::string message = testing::internal::GetCapturedStderr();
  // The text stops after the current folder: the order of the first two places is what matters
  // here, and the folders that follow are left open.
  const std::string expected = "Support file " + name + " not found in " + data.string() + ", " +
                               fs::current_path().string() + ", ";
  EXPECT_EQ(message.substr(0, expected.size()), expected);

  ::unsetenv(LauncherDataFolderVariable);
  fs::current_path(previous);
}

}  // namespace
