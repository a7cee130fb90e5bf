// What a set's records declare never becomes memory: qeptool checks a set that promises 280 TB
// within 64 MiB above the file's size, and refuses a contact sheet too large to open before it
// allocates it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/address_sanitizer.h"
#include "tool_run.h"

namespace {

// The shell's address-space limit for a process that may use 64 MiB above the file's size.
std::string LimitAbove(const std::filesystem::path& file) {
  const std::uintmax_t kib = (std::filesystem::file_size(file) + (std::uintmax_t{64} << 20)) / 1024;
  return "ulimit -v " + std::to_string(kib) + ";";
}

class MemoryLimit : public testing::Test {
protected:
  void SetUp() override {
#if defined(QEP_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space, so no "
                    "address-space limit can be set; the plain build runs this";
#endif
  }
  TempFolder folder;
};

TEST_F(MemoryLimit, CheckReadsAWrappedSizesSet) {
  WriteBytes(folder / "wrapped.qep", QepBytes(WrappedSizesSet()));
  std::string expected;
  for (int p = 0; p < 65535; ++p) {
    for (const char* side : {"width", "height"}) {
      expected += "wrapped.qep: warning: picture " + std::to_string(p) + ": " + side +
                  " 65535 above 255: the editor draws it from its " + side + " mod 256\n";
    }
  }
  expected += "wrapped.qep: warning: 65535 pictures are larger than the 138 x 85 the stage shows "
              "whole; the rest paints over the window around it (the first: picture 0, 65535 x "
              "65535)\n";
  const ToolRun run =
      RunTool(folder.path(), {"check", "wrapped.qep"}, LimitAbove(folder / "wrapped.qep"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.status, 0);
}

// 64,517 pictures make 255 columns; one picture 255 wide makes each 257 with its gap, so the
// sheet would be 65,537 wide, 166 MB: more than the limit lets the process allocate.
TEST_F(MemoryLimit, ASheetWiderThan65535IsRefusedBeforeItIsMade) {
  std::vector<QepRecord> records(64517);
  records[0] = Record(255, 1, 0, 0, 0);
  WriteBytes(folder / "many.qep", SetFile(records));
  const ToolRun run = RunTool(folder.path(), {"export", "many.qep", "--sheet", "sheet.png"},
                              LimitAbove(folder / "many.qep"));
  EXPECT_EQ(run.err,
            "qeptool: the contact sheet would be 65537 x 2542 pixels, beyond the 65535 pixels a "
            "side and 2147483648 pixels in all that it may have\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "sheet.png"));
}

}  // namespace
