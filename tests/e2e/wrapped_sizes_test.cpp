// A set whose records declare far more pixels than they hold: the editor loads and shows it
// within 64 MiB above the file's own size, and shows what it showed when every block was padded
// to what its dimension bytes describe (the reviewed shot was taken with that build).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_run.h"
#include "support/address_sanitizer.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(WrappedSizes, TheEditorShowsTheSetWithin64MiBAboveItsSize) {
#if defined(QEP_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space, so no address-space "
                  "limit can be set; the plain build runs this";
#endif
  TempFolder folder;
  const std::vector<std::uint8_t> bytes = QepBytes(WrappedSizesSet());
  WriteBytes(folder / "wrapped.qep", bytes);
  const std::size_t limitKib = (bytes.size() + (std::size_t{64} << 20)) / 1024;
  const ProcessResult run =
      RunHeadless(folder.path(), {"--max-passes", "5", "--shot", "3:shot.png", "wrapped.qep"},
                  "ulimit -v " + std::to_string(limitKib) + ";");
  EXPECT_EQ(run.err, "qepedit-headless: pass limit reached\n");
  EXPECT_EQ(run.status, 124);

  const Shot shot = ReadShot(folder / "shot.png");
  const Shot expected = ReadShot(fs::path(QEP_GOLDEN_DIR) / "wrapped_sizes.png");
  ASSERT_FALSE(expected.pixels.empty());
  EXPECT_EQ(shot.pixels, expected.pixels);
  EXPECT_EQ(shot.palette, expected.palette);
  // Picture 3's one stored pixel, at the corner that its 16-bit sides put on the stage.
  EXPECT_EQ(shot.at(142, 101), 4);
}

}  // namespace
