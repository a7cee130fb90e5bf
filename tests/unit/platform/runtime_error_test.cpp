#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace {

using ::testing::ExitedWithCode;

TEST(RuntimeErrorDeathTest, ReportsTheCodeAndLocationAndExitsWithTheCode) {
  for (const std::uint16_t code : std::initializer_list<std::uint16_t>{2, 101, 203}) {
    const std::string digits = (code < 10 ? "00" : "") + std::to_string(code);
    EXPECT_EXIT(RunError(code), ExitedWithCode(code),
                "^Runtime error " + digits + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
  }
}

TEST(RuntimeErrorDeathTest, FailedAllocationIsError203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reports a huge allocation itself";
#else
  EXPECT_EXIT(
      {
        InstallHeapErrorHandler();
        // More than the address space can hold, so the allocation fails at once.
        volatile std::size_t size = std::size_t{1} << 62;
        char* block = new char[size];
        block[0] = 1;
        delete[] block;
      },
      ExitedWithCode(203), "^Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
#endif
}

TEST(RuntimeErrorDeathTest, HaltExitsWithTheStatusAndNoReport) {
  EXPECT_EXIT(Halt(1), ExitedWithCode(1), "^$");
}

}  // namespace
