/*
 * Checks that file operations on a POSIX system give DOS error codes and that a save keeps the old
 * file until the new one is complete, where there is room for both. DosOpen returns its code,
 * while the other operations end the program on failure, which RuntimeErrorOf turns into a value
 * to compare. FileCreate picks between a staging file, which FileClose puts in place of the old
 * one, and direct writing. The tests tell the two apart by folder contents, permissions, links and
 * inode numbers.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "support/program_exit.h"
#include "support/small_file_system.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::uint16_t OpenCode(const std::string& name, FileMode mode) {
  DosFile file;
  const std::uint16_t code = DosOpen(file, name, mode);
  // A failed open leaves nothing to close, so the file is closed after code 0 alone.
  if (code == 0) FileClose(file);
  return code;
}

// Runs an operation that must end the program; returns its run-time error code.
std::uint16_t RuntimeErrorOf(const std::function<void()>& operation) {
  // Must be in place before the operation runs, since it makes the end of the program arrive here
  // as a ProgramExit exception.
  CatchProgramExit catchExit;
  try {
    operation();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, exit.runtimeErrorCode);
    return exit.runtimeErrorCode;
  }
  // Records a failure without leaving the function, so a caller also sees 0, which no test here
  // expects as an error code.
  ADD_FAILURE() << "the program did not end";
  return 0;
}

std::vector<std::uint8_t> ReadAll(DosFile& file, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  FileRead(file, bytes);
  return bytes;
}

struct OpenCase {
  const char* name;
  std::string file;
  FileMode mode;
  std::uint16_t code;
};

// POSIX reports a missing file and a missing folder with the same error, so codes 2 and 3 need a
// look at the folder. It also lets a folder be opened for reading, so code 5 in the read-only case
// needs a check of its own.
TEST(DosFiles, FailedOpensGiveTheDosCodes) {
  TempFolder folder;
  WriteBytes(folder / "plain", {1, 2, 3});
  fs::create_directory(folder.path() / "sub");
  const std::vector<OpenCase> cases = {
      {"existing file", folder / "plain", FileMode::ReadWrite, 0},
      {"missing file", folder / "missing", FileMode::ReadWrite, 2},
      {"missing file, read only", folder / "missing", FileMode::ReadOnly, 2},
      {"missing folder", folder / "nowhere/file", FileMode::ReadWrite, 3},
      {"a file used as a folder", folder / "plain/file", FileMode::ReadOnly, 3},
      {"a folder", folder / "sub", FileMode::ReadWrite, 5},
      {"a folder, read only", folder / "sub", FileMode::ReadOnly, 5},
      {"the empty name", "", FileMode::ReadWrite, 0},
  };
  for (const OpenCase& c : cases) {
    EXPECT_EQ(OpenCode(c.file, c.mode), c.code) << c.name;
  }
}

TEST(DosFiles, ReadOnlyFileOpensOnlyForReading) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempFolder folder;
  WriteBytes(folder / "locked", {1});
  fs::permissions(folder / "locked", fs::perms::owner_read);
  EXPECT_EQ(OpenCode(folder / "locked", FileMode::ReadWrite), 5);
  EXPECT_EQ(OpenCode(folder / "locked", FileMode::ReadOnly), 0);
  // Renaming a staging file over this one would need rights to the folder alone, so the refusal
  // has to come from the file's own permissions.
  EXPECT_EQ(RuntimeErrorOf([&] {
              DosFile file;
              FileCreate(file, folder / "locked");
            }),
            5);
}

TEST(DosFiles, NoFreeHandleIsCode4) {
  TempFolder folder;
  WriteBytes(folder / "plain", {1});
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  // Lowers the soft limit alone, which leaves open descriptors usable and can be raised again
  // afterwards. It is restored before the code is checked, so that a failed check does not leave
  // later tests without handles.
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
  const std::uint16_t code = OpenCode(folder / "plain", FileMode::ReadOnly);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(code, 4);
}

TEST(DosFiles, FileOpenEndsTheProgramWithTheCode) {
  TempFolder folder;
  EXPECT_EQ(RuntimeErrorOf([&] {
              DosFile file;
              FileOpen(file, folder / "nowhere/file", FileMode::ReadOnly);
            }),
            3);
}

TEST(DosFiles, ReadsAreExact) {
  TempFolder folder;
  WriteBytes(folder / "three", {7, 8, 9});
  DosFile file;
  FileOpen(file, folder / "three", FileMode::ReadOnly);
  EXPECT_EQ(FileSize(file), 3u);
  EXPECT_EQ(ReadAll(file, 2), (std::vector<std::uint8_t>{7, 8}));
  EXPECT_EQ(FilePosition(file), 2u);
  // One byte is left and two are asked for: a short read is error 100, not a partial result.
  EXPECT_EQ(RuntimeErrorOf([&] { ReadAll(file, 2); }), 100);
  FileClose(file);
}

TEST(DosFiles, WriteToAFullDeviceIsError101) {
  DosFile file;
  FileCreate(file, "/dev/full");
  // A device is no regular file to be replaced, so it is written directly. Each write to /dev/full
  // fails for lack of space, and the error must appear at the write itself, not at the close.
  EXPECT_TRUE(file.stagingName.empty());
  const std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
  EXPECT_EQ(RuntimeErrorOf([&] { FileWrite(file, bytes); }), 101);
  FileClose(file);
}

TEST(DosFiles, CreateReplacesTheFileOnlyWhenClosed) {
  TempFolder folder;
  const std::string name = folder / "set.qep";
  WriteBytes(name, {1, 2, 3, 4, 5});
  // These differ from plain owner access, so the check at the end shows that the replacement takes
  // over the old file's permissions.
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  DosFile file;
  FileCreate(file, name);
  const std::array<std::uint8_t, 2> bytes{9, 9};
  FileWrite(file, bytes);
  EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  // The second name is the staging file, which lies in the same folder, where a rename can replace
  // the old file in one step.
  EXPECT_EQ(folder.Names().size(), 2u);
  FileClose(file);

  EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"set.qep"});
  EXPECT_EQ(fs::status(name).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(DosFiles, CreateThroughALinkReplacesTheFileItNames) {
  TempFolder folder;
  WriteBytes(folder / "real", {1});
  fs::create_symlink(folder / "real", folder / "link");
  DosFile file;
  FileCreate(file, folder / "link");
  const std::array<std::uint8_t, 1> bytes{2};
  FileWrite(file, bytes);
  FileClose(file);
  // Renaming onto the link's own name would turn it into a regular file and leave the real one
  // unchanged.
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_EQ(ReadBytes(folder / "real"), std::vector<std::uint8_t>{2});
}

TEST(DosFiles, CreateWritesOtherFilesDirectly) {
  TempFolder folder;
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opened first and without blocking: a pipe opened for writing waits for a reader, and this
  // single thread would never get to open one.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  DosFile file;
  FileCreate(file, pipe);
  const std::array<std::uint8_t, 3> bytes{4, 5, 6};
  FileWrite(file, bytes);
  FileClose(file);
  std::array<std::uint8_t, 8> got{};
  EXPECT_EQ(::read(reader, got.data(), got.size()), 3);
  ::close(reader);
  EXPECT_EQ(got[2], 6);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

TEST(DosFiles, EmptyNameIsTheStandardStreams) {
  DosFile input;
  FileOpen(input, "", FileMode::ReadWrite);
  EXPECT_EQ(input.handle, STDIN_FILENO);
  FileClose(input);
  EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1) << "closing must leave standard input open";

  TempFolder folder;
  const int saved = ::dup(STDOUT_FILENO);
  const int capture = ::open((folder / "out").c_str(), O_WRONLY | O_CREAT, 0600);
  ::dup2(capture, STDOUT_FILENO);
  DosFile output;
  FileCreate(output, "");
  const std::array<std::uint8_t, 3> bytes{'a', 'b', 'c'};
  FileWrite(output, bytes);
  FileClose(output);
  // Taken before the restore below, which would open standard output again and hide a close. The
  // checks wait until after it, so that their messages do not end up in the captured file.
  const bool stillOpen = ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(capture);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(ReadBytes(folder / "out"), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

// The same codes as for opening, but here they arrive as run-time errors, because FileCreate
// returns no code.
TEST(DosFiles, FailedCreatesGiveTheDosCodes) {
  TempFolder folder;
  fs::create_directory(folder.path() / "sub");
  for (const auto& [name, code] : std::vector<std::pair<std::string, std::uint16_t>>{
           {folder / "nowhere/set.qep", 3}, {folder / "sub", 5}}) {
    // A named capture: clang 14 cannot capture a structured binding.
    EXPECT_EQ(RuntimeErrorOf([&path = name] {
                DosFile file;
                FileCreate(file, path);
              }),
              code)
        << name;
  }
}

// The program ends between the write and the close, so the staging file is complete in itself but
// never replaces the old one, and must not be left behind.
TEST(DosFiles, RuntimeErrorRemovesTheStagingFileAndKeepsTheOldOne) {
  TempFolder folder;
  const std::string name = folder / "set.qep";
  WriteBytes(name, {1, 2, 3});
  EXPECT_EQ(RuntimeErrorOf([&] {
              DosFile file;
              FileCreate(file, name);
              const std::array<std::uint8_t, 1> bytes{9};
              FileWrite(file, bytes);
              RunError(DiskWriteError);
            }),
            101);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"set.qep"});
  EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A new file whose staging name would pass the name limit is written under its own name, and
// removed again when the save fails.
TEST(DosFiles, ANewFileWithALongNameIsWrittenDirectly) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "finishing");
    TempFolder folder;
    // The name has 254 characters, and common file systems allow 255, so a longer staging name
    // beside it cannot be created.
    const std::string name = folder / (std::string(250, 'n') + ".qep");
    const std::array<std::uint8_t, 2> bytes{9, 9};
    const auto save = [&] {
      DosFile file;
      FileCreate(file, name);
      FileWrite(file, bytes);
      if (fails) RunError(DiskWriteError);
      FileClose(file);
    };
    if (fails) {
      EXPECT_EQ(RuntimeErrorOf(save), 101);
      EXPECT_TRUE(folder.Names().empty());
    } else {
      save();
      EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{9, 9}));
      EXPECT_EQ(folder.Names().size(), 1u);
    }
  }
}

struct FullDiskCase {
  const char* name;
  std::size_t oldSize;  // 0: no old file
  std::size_t newSize;
  std::uint16_t code;   // 0: saved
};

// On a disk of 1 MB: a save without room for a second copy is written in place; one for which
// even the file itself has no room fails before it touches the old bytes.
TEST(DosFiles, ASaveOnANearlyFullDiskGoesInPlaceOrKeepsTheOldFile) {
  // Two copies of 600,000 bytes need 1.2 million, more than the disk holds, but one fits. So do
  // 900,000 bytes once the old 300,000 are given up. 1,100,000 bytes do not fit even alone, so
  // with an old file the save must fail while that file is still whole.
  const std::vector<FullDiskCase> cases = {
      {"room for the file, not for two", 600'000, 600'000, 0},
      {"room for the larger file, not for both", 300'000, 900'000, 0},
      {"no room for the file", 300'000, 1'100'000, 101},
      {"no room for a new file", 0, 1'100'000, 101},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // Declared after the folder and so destroyed before it, which keeps the folder in existence
    // for as long as the disk object.
    const SmallFileSystem disk(folder.path());
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs the superuser";
    const std::string name = folder / "set.qep";
    const std::vector<std::uint8_t> oldBytes(c.oldSize, 1), newBytes(c.newSize, 2);
    struct stat before {};
    if (c.oldSize > 0) {
      WriteBytes(name, oldBytes);
      ASSERT_EQ(::stat(name.c_str(), &before), 0);
    }
    const auto save = [&] {
      DosFile file;
      FileCreate(file, name);
      // In pieces, as the editor writes: the disk fills up part-way through.
      for (std::size_t at = 0; at < newBytes.size(); at += 65536) {
        // The last piece is shorter: 600,000 bytes are nine pieces of 65,536 and one of 10,176. A
        // full count there would reach past the end of the span.
        FileWrite(file, std::span(newBytes).subspan(at, std::min<std::size_t>(65536, newBytes.size() - at)));
      }
      FileClose(file);
    };
    if (c.code == 0) {
      save();
      EXPECT_EQ(ReadBytes(name), newBytes);
      struct stat after {};
      ASSERT_EQ(::stat(name.c_str(), &after), 0);
      // A rename would bring in the staging file's inode, so an equal number means that the old
      // file itself was rewritten. Both cases that succeed have an old file, so its number was
      // taken above.
      EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    } else {
      EXPECT_EQ(RuntimeErrorOf(save), c.code);
      if (c.oldSize > 0) {
        EXPECT_EQ(ReadBytes(name), oldBytes);
      }
    }
    // A failed save of a new file must leave the folder empty; in the other cases the one name
    // stays, with no staging file beside it.
    EXPECT_EQ(folder.Names(), c.oldSize > 0 || c.code == 0 ? std::vector<std::string>{"set.qep"}
                                                             : std::vector<std::string>{});
  }
}

}  // namespace
