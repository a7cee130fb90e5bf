// qeptool palette on the palettes people hand it: 8-bit raw files, and names GIMP must read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ports.h"
#include "tool_run.h"

namespace {

// Gives 768 bytes, one raw palette of 256 triples. The product is taken before the remainder, so
// Ramp(5, 64) runs 0, 5, ... 60, then 65 % 64 = 1, and as 5 and 64 share no factor it meets all
// values from 0 to 63. Ramp(7, 256) passes 63 at byte 10, with 70. A modulo above 256 would be cut
// by the cast.
std::vector<std::uint8_t> Ramp(unsigned step, unsigned modulo) {
  std::vector<std::uint8_t> bytes(768);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * step % modulo);
  }
  return bytes;
}

// Scales 0-255 to 0-63, rounded to nearest by adding 127 before the integer division: 128 gives
// 8191 / 255 = 32, where plain truncation would give 31, and 255 gives 63.
std::vector<std::uint8_t> Narrowed(const std::vector<std::uint8_t>& eightBit) {
  std::vector<std::uint8_t> six;
  for (const std::uint8_t v : eightBit) {
    six.push_back(static_cast<std::uint8_t>((v * 63 + 127) / 255));
  }
  return six;
}

// The two flags are separate because a file can be read as 8-bit without a warning, when its name
// already settles the matter.
struct RawPalette {
  const char* name;
  const char* input;
  std::vector<std::uint8_t> bytes;
  bool eightBit;  // expected to be read as 8-bit
  bool warned;
};

class ReadsARawPalette : public testing::TestWithParam<RawPalette> {};

TEST_P(ReadsARawPalette, AsSixOrEightBits) {
  TempFolder folder;
  const RawPalette& c = GetParam();
  WriteBytes(folder / c.input, c.bytes);
  const ToolRun run = RunTool(folder.path(), {"palette", c.input, "out.col"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole of standard error is compared, so a case without a warning must stay silent.
  EXPECT_EQ(run.err, c.warned ? std::string("qeptool: warning: ") + c.input +
                                    " has values above 63: read as an 8-bit palette (as in an "
                                    ".act file), not cut to the editor's six bits\n"
                              : "");
  std::vector<std::uint8_t> expected = c.eightBit ? Narrowed(c.bytes) : c.bytes;
  // Matters for the 769-byte case alone: its extra byte must not reach the output.
  expected.resize(768);
  EXPECT_EQ(ReadBytes(folder / "out.col"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, ReadsARawPalette,
    testing::Values(
        RawPalette{"SixBit", "a.col", Ramp(5, 64), false, false},
        RawPalette{"EightBitValues", "a.col", Ramp(7, 256), true, true},
        // A dark .act has no value above 63; its name says what it is.
        RawPalette{"DarkActByItsName", "dark.act", Ramp(5, 64), true, false},
        // Longer than 768 bytes: the editor reads the first 768 as they are.
        RawPalette{"LongerFileAsTheEditorReadsIt", "a.bin",
                   [] {
                     // These values would trigger the 8-bit reading in a file of exactly 768
                     // bytes; one more byte is enough to have them copied unchanged and unwarned.
                     std::vector<std::uint8_t> bytes = Ramp(7, 256);
                     bytes.push_back(0);
                     return bytes;
                   }(),
                   false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Palette, ActIsWrittenInEightBitsAndReadBack) {
  TempFolder folder;
  const std::vector<std::uint8_t> six = Ramp(5, 64);
  WriteBytes(folder / "a.col", six);
  ASSERT_EQ(RunTool(folder.path(), {"palette", "a.col", "a.act"}).status, 0);
  std::vector<std::uint8_t> wide(six.size());
  std::ranges::transform(six, wide.begin(), WidenDacComponent);
  EXPECT_EQ(ReadBytes(folder / "a.act"), wide);
  // The way back must undo the widening exactly. The ramp holds all 64 six-bit values, so a
  // rounding slip at any of them shows here.
  ASSERT_EQ(RunTool(folder.path(), {"palette", "a.act", "back.col"}).status, 0);
  EXPECT_EQ(ReadBytes(folder / "back.col"), six);
}

TEST(Palette, AGimpNameWithANewlineOrHashIsOneNameLine) {
  TempFolder folder;
  const std::vector<std::uint8_t> six = Ramp(3, 64);
  WriteBytes(folder / "a.col", six);
  const std::string output = "walk\ncycle #2.gpl";
  ASSERT_EQ(RunTool(folder.path(), {"palette", "a.col", output}).status, 0);
  const std::vector<std::uint8_t> bytes = ReadBytes(folder / output);
  const std::string text(bytes.begin(), bytes.end());
  // Cuts the text at the first line end preceded by a hash. The hash in the name is followed by 2,
  // so it does not match. The newline has become a space and the extension is gone; a newline kept
  // in the name would have split it over two lines.
  EXPECT_EQ(text.substr(0, text.find("#\n")), "GIMP Palette\nName: walk cycle #2\nColumns: 16\n");
  ASSERT_EQ(RunTool(folder.path(), {"palette", output, "back.col"}).status, 0);
  EXPECT_EQ(ReadBytes(folder / "back.col"), six);
}

}  // namespace
