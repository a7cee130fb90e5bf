// The writer's lock: held by one process at a time, gone with the process that held it, and still
// on the set after its holder has saved it, whichever way the save went.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>

#include "driver/start_up.h"
#include "pictures/picture_set.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Another process that runs `work` and then stays until killed; returns once the work is done.
class OtherProcess {
public:
  explicit OtherProcess(const std::function<void()>& work) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      work();
      const char done = 1;
      if (::write(ready[1], &done, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    reported_ = ::read(ready[0], &done, 1) == 1;
    ::close(ready[0]);
  }
  ~OtherProcess() { Kill(); }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool Ready() const { return reported_; }
  // SIGKILL: the process gets no chance to let go of anything itself.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

private:
  pid_t pid_ = -1;
  bool reported_ = false;
};

void LockOrExit(const std::string& name) {
  if (LockFileForWriting(name, 0) != LockOutcome::Locked) ::_exit(2);
}

TEST(FileLock, WhatCanBeLocked) {
  TempFolder folder;
  WriteBytes(folder / "set.qep", {1});
  fs::create_directory(folder.path() / "sub");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink(folder / "set.qep", folder / "link.qep");
  const std::vector<std::pair<std::string, LockOutcome>> cases = {
      {folder / "set.qep", LockOutcome::Locked},
      {folder / "link.qep", LockOutcome::Locked},
      {folder / "missing.qep", LockOutcome::NotLockable},
      {folder / "sub", LockOutcome::NotLockable},
      {folder / "fifo", LockOutcome::NotLockable},
      {"", LockOutcome::NotLockable},
  };
  for (const auto& [name, outcome] : cases) {
    EXPECT_EQ(LockFileForWriting(name, 0), outcome) << name;
    ReleaseFileLock();
  }
}

// A lock that cannot even be tried is a failure with its reason, never a silent unlocked save.
TEST(FileLock, ALockThatCannotBeTriedFails) {
  TempFolder folder;
  const std::string name = folder / "set.qep";
  WriteBytes(name, {1});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    while (::dup(STDERR_FILENO) >= 0) {
    }
    const LockOutcome outcome = LockFileForWriting(name, 0);
    ::_exit(outcome == LockOutcome::Failed && errno == EMFILE ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no failure with EMFILE";
}

TEST(FileLock, OneHolderAtATimeAndNoneAfterItsDeath) {
  TempFolder folder;
  const std::string name = folder / "set.qep";
  WriteBytes(name, {1});
  OtherProcess holder([&] { LockOrExit(name); });
  ASSERT_TRUE(holder.Ready());
  EXPECT_EQ(LockFileForWriting(name, 0), LockOutcome::InUse);
  EXPECT_EQ(LockFileForWriting(name, 50), LockOutcome::InUse);
  // Through another name of the same file it is the same lock.
  fs::create_symlink(name, folder / "link.qep");
  EXPECT_EQ(LockFileForWriting(folder / "link.qep", 0), LockOutcome::InUse);
  holder.Kill();
  EXPECT_EQ(LockFileForWriting(name, 0), LockOutcome::Locked);
  ReleaseFileLock();
}

// The staged save puts a new file under the name; the lock must be on that one afterwards.
TEST(FileLock, TheHolderStillHoldsTheSetAfterSavingIt) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "saved in place" : "staged");
    TempFolder folder;
    const std::string name = folder / "set.qep";
    QepFile set;
    set.records.push_back(PatternRecord(4, 4, 1));
    WriteBytes(name, QepBytes(set));
    if (linked) fs::create_hard_link(name, folder / "second.qep");
    // Kept open, so that no later file can have its inode number.
    const int original = ::open(name.c_str(), O_RDONLY);
    struct stat before {};
    ASSERT_EQ(::fstat(original, &before), 0);
    OtherProcess editor([&] {
      LockOrExit(name);
      PictureSetName = name;
      PictureCount = ReadPictureCount();
      LoadPictureSet();
      FrameTable[0].Speed = 9;
      SavePictureSet();
      SavePictureSet();
    });
    ASSERT_TRUE(editor.Ready());
    struct stat after {};
    ASSERT_EQ(::stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, linked);
    EXPECT_EQ(ReadBytes(name)[16], 9);
    EXPECT_EQ(LockFileForWriting(name, 0), LockOutcome::InUse);
    editor.Kill();
    EXPECT_EQ(LockFileForWriting(name, 0), LockOutcome::Locked);
    ReleaseFileLock();
    ::close(original);
  }
}

}  // namespace
