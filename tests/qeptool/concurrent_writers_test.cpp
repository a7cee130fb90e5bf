// qeptool set among other writers, signals and limits: every change is kept, a writer that never
// lets go is waited for and then named, and nothing is ever left beside the set.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/file_lock.h"
#include "support/process_run.h"
#include "tool_run.h"

namespace {

// Large enough that a save takes a while: writers and signals meet it mid-way.
std::vector<QepRecord> Pictures(int count, std::uint8_t speed) {
  std::vector<QepRecord> records;
  for (int p = 0; p < count; ++p) records.push_back(Record(255, 255, 0, speed, 0));
  return records;
}

std::uint8_t SpeedOf(const std::vector<std::uint8_t>& set, int picture) {
  return set[11 + static_cast<std::size_t>(picture) * (7 + 255 * 255) + 5];
}

pid_t StartTool(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
  return StartProcess(QEPTOOL_PATH, folder, arguments);
}

int WaitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(Writers, FourSetsStartedTogetherAllSucceedAndAllAreKept) {
  TempFolder folder;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteBytes(folder / "s.qep", SetFile(Pictures(8, 0)));
    std::vector<pid_t> writers;
    for (int p = 0; p < 4; ++p) {
      writers.push_back(StartTool(folder.path(), {"set", "s.qep", std::to_string(p * 2),
                                                  "--speed", std::to_string(10 + p)}));
    }
    for (const pid_t writer : writers) {
      const int status = WaitFor(writer);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::vector<std::uint8_t> set = ReadBytes(folder / "s.qep");
    for (int p = 0; p < 4; ++p) EXPECT_EQ(SpeedOf(set, p * 2), 10 + p) << "picture " << p * 2;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"s.qep"});
  }
}

struct HeldCase {
  const char* name;
  int hold_ms;  // how long another writer holds the set; the tool waits 5 seconds at most
  int status;
  const char* err;
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

class HeldSet : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldSet, IsWaitedForThenNamed) {
  TempFolder folder;
  const std::vector<std::uint8_t> original = SetFile(Pictures(2, 0));
  WriteBytes(folder / "s.qep", original);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const char locked = LockFileForWriting(folder / "s.qep", 0) == LockOutcome::Locked;
    if (::write(ready[1], &locked, 1) != 1) ::_exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().hold_ms));
    ::_exit(0);
  }
  char locked = 0;
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(locked);

  const ToolRun run = RunTool(folder.path(), {"set", "s.qep", "1", "--speed", "5"});
  ::kill(holder, SIGKILL);
  WaitFor(holder);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.err, GetParam().err);
  EXPECT_EQ(SpeedOf(ReadBytes(folder / "s.qep"), 1), run.status == 0 ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldSet,
    ::testing::Values(HeldCase{"ForASecond", 1000, 0, ""},
                      HeldCase{"ForLongerThanTheToolWaits", 60000, 1,
                               "qeptool: s.qep: in use by another program (still after 5 "
                               "seconds)\n"}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// A signal that ends the process, at any moment of a run: the process ends by it (or finishes
// first), the set is the old one or the new one, and no staging file stays.
TEST(Writers, EndingSignalsDuringASaveLeaveNothingBeside) {
  // SIGQUIT's core dump would be a file beside the set.
  const struct rlimit noCore {0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
  TempFolder folder;
  const std::vector<std::uint8_t> oldSet = SetFile(Pictures(300, 0));
  std::vector<QepRecord> changed = Pictures(300, 0);
  for (QepRecord& record : changed) record.speed = 1;
  const std::vector<std::uint8_t> newSet = SetFile(changed);

  // How long a whole run takes, to spread the signals over it.
  WriteBytes(folder / "s.qep", oldSet);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitFor(StartTool(folder.path(), {"set", "s.qep", "all", "--speed", "1"})), 0);
  const long run_us = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();

  std::mt19937 random(11);
  std::uniform_int_distribution<long> delay_us(run_us / 3, run_us);
  int endedBySignal = 0;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE}) {
    for (int attempt = 0; attempt < 12; ++attempt) {
      SCOPED_TRACE(std::string(strsignal(signal)) + ", attempt " + std::to_string(attempt));
      WriteBytes(folder / "s.qep", oldSet);
      const pid_t tool = StartTool(folder.path(), {"set", "s.qep", "all", "--speed", "1"});
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
      ::kill(tool, signal);
      const int status = WaitFor(tool);
      ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                  (WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << status;
      endedBySignal += WIFSIGNALED(status);
      const std::vector<std::uint8_t> set = ReadBytes(folder / "s.qep");
      ASSERT_TRUE(set == oldSet || set == newSet);
      ASSERT_EQ(folder.Names(), std::vector<std::string>{"s.qep"});
    }
  }
  RecordProperty("ended_by_signal", endedBySignal);
}

// A file-size limit is a failed write, never the end of the process by SIGXFSZ, and the old set
// stays: staged, it was never touched; in place, the limit is seen before the first byte.
TEST(Writers, AFileSizeLimitIsAFailedWrite) {
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "staged");
    TempFolder folder;
    const std::vector<std::uint8_t> set = SetFile(Pictures(2, 0));
    WriteBytes(folder / "s.qep", set);
    if (inPlace) std::filesystem::create_hard_link(folder / "s.qep", folder / "t.qep");
    const std::vector<std::string> names = folder.Names();
    // 32 KiB: room for the first picture's speed, not for the second's.
    const ToolRun run =
        RunTool(folder.path(), {"set", "s.qep", "all", "--speed", "1"}, "ulimit -f 64;");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qeptool: cannot write s.qep: the write failed (disk full?)\n");
    const std::vector<std::uint8_t> after = ReadBytes(folder / "s.qep");
    ASSERT_EQ(after.size(), set.size());
    EXPECT_EQ(SpeedOf(after, 0), 0);
    EXPECT_EQ(SpeedOf(after, 1), 0);
    EXPECT_EQ(folder.Names(), names);
  }
}

}  // namespace
