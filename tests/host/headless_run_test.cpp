/*
 * Drives a HeadlessRun to the points where it ends the program by itself: a scripted button held
 * too long, the pass limit, and a picture file that cannot be written. The button tests install
 * the run as host and poll it through the mouse interrupt; the others call RetraceWaitBegins
 * directly, one call for each pass. Either way the end arrives as a ProgramExit exception whose
 * status the test compares, while a CatchProgramExit object is alive. Standard error is captured
 * just before the call that should end the run.
 */
#include "hosts/headless/headless_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/interrupts.h"
#include "support/program_exit.h"
#include "support/scoped_host.h"

namespace {

using Kind = MouseScriptEvent::Kind;

// Calls function 3 of the installed run until the left button reads up or the run ends; returns
// the exit status, or -1 when the button came up.
int PollUntilRelease() {
  // The loop has no limit of its own: it counts on the run's clock moving with the queries until
  // the release is due or the run throws.
  try {
    for (;;) {
      // The answer comes back in the same registers, so each query starts from a fresh set with 3
      // in ax.
      Registers registers{3, 0, 0, 0};
      Intr(MouseInterrupt, registers);
      if ((registers.bx & 1) == 0) return -1;
    }
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

TEST(HeadlessRun, ScriptEndingWithTheButtonHeldEndsTheRunAfterTheBound) {
  CatchProgramExit catchExit;
  HeadlessRun run(HeadlessMachine::Mouse::Scripted, {{2000, Kind::Down}}, {}, 100000);
  const ScopedHost installed(run);
  // Let the press arrive first.
  Registers first{3, 0, 0, 0};
  // Until 2000 ms the button reads up, and PollUntilRelease would take that for the release and
  // return -1 at once.
  while ((first.bx & 1) == 0) {
    first = {3, 0, 0, 0};
    Intr(MouseInterrupt, first);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(PollUntilRelease(), PassLimitStatus);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "qepedit-headless: the script ends with the button held\n");
  // The bound counts from the press at 2,000,000 us, and the run may overshoot it by 1000 us at
  // most.
  EXPECT_GT(run.Now_us(), 2'000'000 + HeldButtonLimit_us);
  EXPECT_LE(run.Now_us(), 2'000'000 + HeldButtonLimit_us + 1000);
}

TEST(HeadlessRun, LongHoldThatEndsInTheScriptIsWaitedFor) {
  CatchProgramExit catchExit;
  // The hold lasts 30 s longer than the bound, so a bound applied to every hold would end the run
  // before this release.
  const std::int64_t release_ms = HeldButtonLimit_us / 1000 + 30'000;
  HeadlessRun run(HeadlessMachine::Mouse::Scripted,
                  {{0, Kind::Down}, {release_ms, Kind::Up}}, {}, 100000);
  const ScopedHost installed(run);
  EXPECT_EQ(PollUntilRelease(), -1);
  // A result of -1 could also come from a query answered before the press; the clock shows that
  // the release was really reached.
  EXPECT_GE(run.Now_us(), release_ms * 1000);
}

class HeadlessRunPasses : public testing::Test {
protected:
  // The test's name is part of the file name, so the tests of this fixture do not share a file.
  // Removing a file that was never written is no error.
  std::filesystem::path shot_ =
      std::filesystem::temp_directory_path() /
      (std::string("qep_host_") + testing::UnitTest::GetInstance()->current_test_info()->name() +
       ".png");
  void TearDown() override { std::filesystem::remove(shot_); }
  CatchProgramExit catchExit_;
};

// Passes count from 1: the picture asked for at pass 2 is missing after the first call and
// complete when the second returns. A limit of 3 lets the third call return and ends the run in
// the fourth.
TEST_F(HeadlessRunPasses, ShotDuringItsPassAndEndAfterTheLastPass) {
  HeadlessRun run(HeadlessMachine::Mouse::None, {}, {{2, shot_.string()}}, 3);
  run.RetraceWaitBegins();
  EXPECT_FALSE(std::filesystem::exists(shot_));
  run.RetraceWaitBegins();
  std::ifstream png(shot_, std::ios::binary);
  std::string signature(8, '\0');
  png.read(signature.data(), 8);
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
  run.RetraceWaitBegins();

  testing::internal::CaptureStderr();
  int status = -1;
  try {
    run.RetraceWaitBegins();
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, PassLimitStatus);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "qepedit-headless: pass limit reached\n");
}

TEST_F(HeadlessRunPasses, ShotThatCannotBeWrittenEndsTheRun) {
  // The folder does not exist, so opening the file fails whatever rights the user has.
  const std::string unwritable = (shot_.parent_path() / "no-such-folder" / "x.png").string();
  HeadlessRun run(HeadlessMachine::Mouse::None, {}, {{1, unwritable}}, 10);
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    run.RetraceWaitBegins();
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, RunnerErrorStatus);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "qepedit-headless: cannot write " + unwritable + "\n");
}

}  // namespace
