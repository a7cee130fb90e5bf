/*
 * Checks the conversion between six-bit and eight-bit colour components, and the palette file
 * formats built on it. Palettes hold components from 0 to 63, while the GIMP and JASC parsers give
 * components from 0 to 255, so a round trip through a text file ends with NarrowPalette. Other
 * tests cover the parsers' error messages, the clean-up of palette names, and the choice of
 * format, which goes by content for input and by extension for output.
 */
#include "formats/palette_formats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cli/tool_error.h"

namespace {

TEST(PaletteConversion, SixBitsWidenedNarrowBackUnchanged) {
  for (unsigned c = 0; c < 64; ++c)
    EXPECT_EQ(EightBitTo6(WidenDacComponent(static_cast<std::uint8_t>(c))), c) << c;
}

TEST(PaletteConversion, EightBitsNarrowToTheNearestSixBitLevel) {
  for (unsigned v = 0; v < 256; ++v) {
    // No value lies halfway between two levels, as v * 63 / 255 is 21v / 85 and 85 is odd, so the
    // direction in which lround breaks ties does not matter. For v = 128 the exact level is 31.62,
    // which gives 32.
    const double exact = v * 63.0 / 255.0;
    EXPECT_EQ(EightBitTo6(static_cast<std::uint8_t>(v)), static_cast<unsigned>(std::lround(exact)))
        << v;
  }
}

// The remainder keeps each component within six bits. As 64 is no multiple of 3, the ramp starts
// anew in a different channel each time, so swapped channels would show.
Palette Ramp() {
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
  return palette;
}

TEST(PaletteText, GimpAndJascFilesReadBackAsWritten) {
  const Palette palette = Ramp();
  EXPECT_EQ(NarrowPalette(ParseGimpPalette(FormatGimpPalette(palette, "ramp"), "p.gpl")), palette);
  EXPECT_EQ(NarrowPalette(ParseJascPalette(FormatJascPalette(palette), "p.pal")), palette);
}

TEST(PaletteText, GimpFileSkipsItsHeaderLinesAndLeavesUnlistedEntriesBlack) {
  const Rgb8Palette palette = ParseGimpPalette(
      "GIMP Palette\r\nName: two\nColumns: 4\n# comment\n\n255 0 10 Red\n  1   2   3\n", "p.gpl");
  // Three components make an entry: 255 0 10 fills 0 to 2 and 1 2 3 fills 3 to 5. The name,
  // column, comment and blank lines take up no entry.
  EXPECT_EQ(palette[0], 255);
  EXPECT_EQ(palette[2], 10);
  EXPECT_EQ(palette[3], 1);
  EXPECT_EQ(palette[5], 3);
  EXPECT_TRUE(
      std::all_of(palette.begin() + 6, palette.end(), [](std::uint8_t c) { return c == 0; }));
}

struct BadPalette {
  const char* name;
  bool jasc;
  const char* text;
  const char* message;
};

class PaletteTextErrors : public testing::TestWithParam<BadPalette> {};

TEST_P(PaletteTextErrors, NameTheLine) {
  const BadPalette& bad = GetParam();
  try {
    // Only the exception matters here, so both results are dropped.
    bad.jasc ? ParseJascPalette(bad.text, "p") : ParseGimpPalette(bad.text, "p");
    FAIL() << "accepted";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.message, bad.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteTextErrors,
    testing::Values(
        BadPalette{"GimpTwoComponents", false, "GIMP Palette\n1 2\n",
                   "p:2: expected red, green and blue from 0 to 255"},
        BadPalette{"GimpAbove255", false, "GIMP Palette\n1 2 256\n",
                   "p:2: expected red, green and blue from 0 to 255"},
        BadPalette{"GimpHeader", false, "GIMP palette\n", "p:1: expected \"GIMP Palette\""},
        BadPalette{"JascTooFewColours", true, "JASC-PAL\n0100\n2\n1 2 3\n",
                   "p:5: expected red, green and blue from 0 to 255"},
        BadPalette{"JascFourComponents", true, "JASC-PAL\n0100\n1\n1 2 3 4\n",
                   "p:4: expected only red, green and blue"},
        BadPalette{"JascCountAbove256", true, "JASC-PAL\n0100\n257\n",
                   "p:3: expected the number of colours, at most 256"},
        BadPalette{"JascVersion", true, "JASC-PAL\n0200\n", "p:2: expected version \"0100\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each control character becomes one space, so CR LF gives two, and spaces at the ends are then
// cut, which is why the final \x7F leaves nothing. Each byte that is not part of valid UTF-8 gives
// its own question mark, three for the surrogate.
TEST(PaletteText, GimpNamesAreOneLineOfUtf8) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain", "plain"},
      {"two\nlines", "two lines"},
      {"cr\r\nlf", "cr  lf"},
      {"  # and spaces  ", "# and spaces"},
      {"caf\xC3\xA9 \xE2\x96\xA0", "caf\xC3\xA9 \xE2\x96\xA0"},  // UTF-8 stays
      {"\xFF\xC3", "??"},                                           // not UTF-8
      {"\xED\xA0\x80", "???"},                                       // a surrogate
      {"tab\tdel\x7F", "tab del"},
  };
  for (const auto& [name, line] : cases) EXPECT_EQ(GimpPaletteName(name), line) << name;
}

TEST(PaletteFormats, InputByContentOutputByExtension) {
  const auto bytes = [](std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  EXPECT_EQ(DetectPaletteFormat(bytes("GIMP Palette\n")), PaletteFormat::Gimp);
  EXPECT_EQ(DetectPaletteFormat(bytes("JASC-PAL\r\n")), PaletteFormat::Jasc);
  EXPECT_EQ(DetectPaletteFormat(bytes("\x89PNG\r\n\x1a\n")), PaletteFormat::Png);
  // At 768 bytes the values decide: 0x3F is the highest that fits in six bits, so one byte of 0x40
  // is already too high for a raw palette. At any other length, such as 769, that test does not
  // apply.
  EXPECT_EQ(DetectPaletteFormat(std::vector<std::uint8_t>(768, 0x3F)), PaletteFormat::Raw);
  EXPECT_EQ(DetectPaletteFormat(std::vector<std::uint8_t>(768, 0x40)), PaletteFormat::Act);
  EXPECT_EQ(DetectPaletteFormat(std::vector<std::uint8_t>(769, 0x40)), PaletteFormat::Raw);
  EXPECT_EQ(OutputPaletteFormat("b.ACT"), PaletteFormat::Act);
  EXPECT_EQ(OutputPaletteFormat("a/b.GPL"), PaletteFormat::Gimp);
  EXPECT_EQ(OutputPaletteFormat("b.pal"), PaletteFormat::Jasc);
  EXPECT_EQ(OutputPaletteFormat("b.png"), PaletteFormat::Png);
  EXPECT_EQ(OutputPaletteFormat("b.col"), PaletteFormat::Raw);
  // Only the last extension counts, in either case of letters, and an unknown one means raw.
  EXPECT_EQ(OutputPaletteFormat("b.pal.bak"), PaletteFormat::Raw);
}

}  // namespace
