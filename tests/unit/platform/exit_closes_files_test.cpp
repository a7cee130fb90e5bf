// The end of the program closes every file it has open, also when an exit hook lets the process
// go on (tests, the fuzzers, qeptool): repeated failing loads never run out of handles.
#include <fcntl.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/dos_files.h"
#include "support/program_exit.h"
#include "support/temp_folder.h"

namespace {

std::uint16_t EndingOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ProgramExit& exit) {
    return exit.runtimeErrorCode;
  }
  return 0xFFFF;
}

TEST(OpenFilesTest, TheProgramsEndClosesWhatItHadOpen) {
  TempFolder folder;
  WriteBytes(folder / "short", {1, 2});
  CatchProgramExit catchExit;
  for (const bool halt : {false, true}) {
    SCOPED_TRACE(halt ? "halt" : "run-time error");
    DosFile file;
    FileOpen(file, folder / "short", FileMode::ReadOnly);
    const int handle = file.handle;
    EndingOf([&] {
      if (halt) Halt(1);
      std::array<std::uint8_t, 4> bytes{};
      FileRead(file, bytes);
    });
    EXPECT_EQ(::fcntl(handle, F_GETFD), -1);
    FileClose(file);  // the program's own close after its end does nothing
    EXPECT_EQ(file.handle, -1);
  }
}

TEST(OpenFilesTest, FailingReadsDoNotUseUpTheHandles) {
  TempFolder folder;
  WriteBytes(folder / "short", {1, 2});
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit few = saved;
  few.rlim_cur = 32;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  CatchProgramExit catchExit;
  int readErrors = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    readErrors += EndingOf([&] {
                    DosFile file;
                    FileOpen(file, folder / "short", FileMode::ReadOnly);
                    std::array<std::uint8_t, 4> bytes{};
                    FileRead(file, bytes);
                  }) == DiskReadError;
  }
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(readErrors, 100);
}

}  // namespace
