/*
 * Checks the ways the program can end: a run-time error, a failed allocation and a plain halt,
 * each with its exit status and its text on standard error. The endings really leave the process,
 * so they run as death tests in a child. The later tests follow the console transcript, which
 * gathers the written lines and is handed to the host at the end.
 */
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "support/address_sanitizer.h"

namespace {

using ::testing::ExitedWithCode;

TEST(RuntimeErrorDeathTest, ReportsTheCodeAndLocationAndExitsWithTheCode) {
  for (const std::uint16_t code : std::initializer_list<std::uint16_t>{2, 101, 203}) {
    // The report shows three digits, so 2 becomes 002 while 101 and 203 stay as they are.
    const std::string digits = (code < 10 ? "00" : "") + std::to_string(code);
    EXPECT_EXIT(RunError(code), ExitedWithCode(code),
                "^Runtime error " + digits + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
  }
}

// So that no allocation can be left out; unused where the test is skipped.
[[maybe_unused]] void* volatile keptAllocation = nullptr;

// More than the address space can hold, so the allocation fails at once.
TEST(RuntimeErrorDeathTest, FailedAllocationIsError203) {
#if defined(QEP_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer reports a huge allocation itself";
#else
  // Volatile, so that the compiler cannot work out the size and judge the allocation beforehand.
  static volatile std::size_t size = std::size_t{1} << 62;
  EXPECT_EXIT(
      {
        InstallHeapErrorHandler();
        keptAllocation = new char[size];
      },
      ExitedWithCode(203), "^Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
#endif
}

TEST(RuntimeErrorDeathTest, HaltExitsWithTheStatusAndNoReport) {
  EXPECT_EXIT(Halt(1), ExitedWithCode(1), "^$");
}

// A host that says on standard error what the end of the program told it.
class EndWatchingHost final : public HostMachine {
public:
  void VideoModeChanged(std::uint8_t) override {}
  std::int64_t Now_us() override { return 0; }
  void WaitUntil(std::int64_t) override {}
  void RetraceStarted() override {}
  void MouseQueried() override {}
  void Delay(std::uint16_t) override {}
  void ProgramEnding(int status, std::string_view transcript) override {
    // A string_view need not end in a zero byte, so the length is passed along with the data.
    std::fprintf(stderr, "host heard %d: [%.*s]", status, static_cast<int>(transcript.size()),
                 transcript.data());
  }
};

// Each way out reaches the host last, with the status and every console line written before it.
TEST(ProgramEndDeathTest, TheHostHearsTheStatusAndTheConsoleTranscript) {
  const auto endWith = [](auto end) {
    // This runs only in the death test's child, so the host set here does not stay installed for
    // other tests.
    static EndWatchingHost host;
    SetHost(&host);
    ClearConsoleTranscript();
    end();
  };
  // Byte 0xFE must come out as the UTF-8 character U+25A0, both on standard error and in the
  // transcript.
  EXPECT_EXIT(endWith([] {
                ConsoleWriteLine("File not found:\xFE.qep", ConsoleStream::Error);
                Halt(1);
              }),
              ExitedWithCode(1),
              "^File not found:\u25A0\\.qep\nhost heard 1: \\[File not found:\u25A0\\.qep\n\\]$");
  // The usage line does not go to standard error, so it is missing from the first part of the
  // pattern, yet the transcript holds it in its place before the two error lines.
  EXPECT_EXIT(endWith([] {
                ConsoleWriteLine("usage");
                ConsoleWriteHostError("Support file gui.fnt not found in /x");
                RunError(2);
              }),
              ExitedWithCode(2),
              "^Support file gui.fnt not found in /x\nRuntime error 002 at [0-9A-F:]{9}\\.\n"
              "host heard 2: \\[usage\nSupport file gui.fnt not found in /x\n"
              "Runtime error 002 at [0-9A-F:]{9}\\.\n\\]$");
  EXPECT_EXIT(endWith([] { Halt(0); }), ExitedWithCode(0), "^host heard 0: \\[\\]$");
}

TEST(ProgramEnd, TheTranscriptKeepsItsBeginningWhenTooLong) {
  ClearConsoleTranscript();
  const std::string line(1000, 'x');
  // Ten lines offer 10000 characters. The limit of 4096 is reached 96 characters into the fifth,
  // which is cut there, and whatever follows is dropped.
  for (int i = 0; i < 10; ++i) AddToConsoleTranscript(line);
  AddToConsoleTranscript("lost");
  EXPECT_EQ(ConsoleTranscript(), std::string(4096, 'x'));
  ClearConsoleTranscript();
}

}  // namespace
