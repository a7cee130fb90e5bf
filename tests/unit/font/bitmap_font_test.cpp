/*
 * Builds small fonts in memory or in temporary files and checks how BitmapFont measures, draws and
 * loads them. The drawing tests fill a whole surface with one value, draw into it and compare all
 * of it with a picture built from a list of changed pixels, so a stray write fails as surely as a
 * missing one. The pen's position is found by drawing a marker after the text. The loading tests
 * add an exit hook, so a runtime error reaches them as an exception.
 */
#include "font/bitmap_font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/program_exit.h"
#include "support/temp_file.h"

namespace {

// The three values differ, so a pixel tells whether it was left alone, drawn as a set bit or drawn
// as a clear one.
constexpr std::uint8_t Untouched = 7;
constexpr std::uint8_t Ink = 9;
constexpr std::uint8_t Paper = 4;

using Pixels = std::array<std::uint8_t, SurfaceBytes>;

// The rows must number exactly the font's height: a glyph is found by its offset, so one short
// glyph would shift all that follow.
struct Glyph {
  std::vector<std::uint8_t> rows;
  std::uint8_t width;
};

// A proportional font whose glyph g is glyphs[g].
BitmapFont ProportionalFont(std::uint8_t firstCode, std::uint8_t height,
                            const std::vector<Glyph>& glyphs, std::uint8_t spacing) {
  BitmapFont font;
  font.firstCode = firstCode;
  font.glyphHeight = height;
  font.spacing = spacing;
  // Each glyph takes height + 1 bytes, its rows and then its width. With a height of 2, glyph 27
  // starts at byte 81 and its width is byte 83.
  for (const Glyph& glyph : glyphs) {
    font.glyphData.insert(font.glyphData.end(), glyph.rows.begin(), glyph.rows.end());
    font.glyphData.push_back(glyph.width);
  }
  font.glyphDataSize = static_cast<std::uint16_t>(font.glyphData.size());
  return font;
}

// Fixed-width data has no width bytes: a glyph is its rows alone, height bytes each.
BitmapFont FixedFont(std::uint8_t firstCode, std::uint8_t height, std::uint8_t width,
                     std::vector<std::uint8_t> data, std::uint8_t spacing) {
  BitmapFont font;
  font.firstCode = firstCode;
  font.glyphHeight = height;
  font.fixedWidth = width;
  font.spacing = spacing;
  font.glyphData = std::move(data);
  font.glyphDataSize = static_cast<std::uint16_t>(font.glyphData.size());
  return font;
}

class BitmapFontTest : public testing::Test {
protected:
  BitmapFontTest() { pixels.fill(Untouched); }

  // Points the font at this fixture's pixels before drawing, so successive draws add to the same
  // picture unless the test refills it.
  void Draw(BitmapFont& font, int x, int y, const std::string& text, std::uint8_t foreground,
            std::uint8_t background) {
    font.surface = Surface{pixels.data()};
    font.DrawText(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text, foreground,
                  background);
  }

  // Each change is {x, y, colour} and must lie on the surface, as the index is not checked. An
  // empty list stands for a surface nothing was drawn on.
  Pixels Expected(const std::vector<std::array<int, 3>>& changes) const {
    Pixels expected;
    expected.fill(Untouched);
    for (const auto& [x, y, colour] : changes) {
      expected[static_cast<std::size_t>(y * ScreenWidth + x)] = static_cast<std::uint8_t>(colour);
    }
    return expected;
  }

  Pixels pixels{};
};

// The glyph of '|' marks the pen: one set pixel in the top-left corner.
constexpr char Marker = '|';

// Where the pen stands after the text, found from the marker drawn after it.
int PenAfter(BitmapFont& font, const std::string& text) {
  Pixels pixels;
  pixels.fill(Untouched);
  font.surface = Surface{pixels.data()};
  // With equal colours only set bits are drawn. The text's own glyphs must be blank in the top
  // row, or their ink would be taken for the marker.
  font.DrawText(0, 0, text + Marker, Ink, Ink);
  for (int x = 0; x < ScreenWidth; ++x) {
    if (pixels[static_cast<std::size_t>(x)] == Ink) return x;
  }
  // The marker was not drawn in the top row, for instance because it fell past the right edge.
  return -1;
}

TEST_F(BitmapFontTest, PenAdvanceAndTextWidth) {
  // Codes from 'a': 'a' 5 wide, 'b' 4 wide, 'c' 0 wide; the marker lies at '|' - 'a' = 27.
  std::vector<Glyph> glyphs(28, Glyph{{0, 0}, 1});
  glyphs[0] = {{0, 0}, 5};
  glyphs[1] = {{0, 0}, 4};
  glyphs[2] = {{0, 0}, 0};
  glyphs[27] = {{1, 0}, 1};
  BitmapFont proportional = ProportionalFont('a', 2, glyphs, 1);

  // Two rows for each code from 0, so the marker, code 124, has its top row at byte 248.
  std::vector<std::uint8_t> fixedData(128 * 2, 0);
  fixedData[static_cast<std::size_t>(Marker) * 2] = 1;
  BitmapFont fixed = FixedFont(0, 2, 6, fixedData, 1);

  struct Case {
    BitmapFont* font;
    std::string text;
    std::uint16_t width;
    int pen;
  };
  // "QUIT" measures 4 * 6 = 24 but moves the pen 4 * (6 + 1) = 28. "ab" gives (5 + 1) + (4 + 1) =
  // 11 for both.
  const Case cases[] = {
      {&fixed, "QUIT", 24, 28},      // the fixed-width measure leaves out spacing
      {&proportional, "ab", 11, 11},  // spacing counts after the last character too
      {&proportional, "c", 1, 1},     // a 0-wide glyph moves the pen by spacing alone
      {&proportional, "", 0, 0},
      {&fixed, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.font->TextWidth(c.text), c.width);
    EXPECT_EQ(PenAfter(*c.font, c.text), c.pen);
  }
}

TEST_F(BitmapFontTest, EqualColoursDrawOnlyTheSetBits) {
  BitmapFont font = ProportionalFont('A', 2, {{{0b101, 0b010}, 3}}, 1);
  Draw(font, 10, 20, "A", Ink, Ink);
  EXPECT_EQ(pixels, Expected({{10, 20, Ink}, {12, 20, Ink}, {11, 21, Ink}}));
}

TEST_F(BitmapFontTest, TwoColoursFillEachCellButNeverTheSpacingColumn) {
  // Row byte 0x01 is the leftmost pixel, 0x04 the rightmost of a 3-wide glyph.
  BitmapFont font = ProportionalFont('A', 2, {{{0x01, 0x04}, 3}}, 1);
  Draw(font, 10, 20, "AA", Ink, Paper);
  std::vector<std::array<int, 3>> changes;
  // The cells start 3 + 1 = 4 pixels apart. Columns 13 and 17 are missing from the list, so they
  // must stay untouched.
  for (const int cell : {10, 14}) {
    for (int column = 0; column < 3; ++column) {
      changes.push_back({cell + column, 20, column == 0 ? Ink : Paper});
      changes.push_back({cell + column, 21, column == 2 ? Ink : Paper});
    }
  }
  EXPECT_EQ(pixels, Expected(changes));
}

TEST_F(BitmapFontTest, ColumnsPastTheRowByteAreClear) {
  // A row is one byte even in a glyph 40 wide, so its bits reach columns 0 to 7 and the other 32
  // take the background.
  BitmapFont font = FixedFont('A', 1, 40, {0xFF}, 0);
  Draw(font, 0, 0, "A", Ink, Paper);
  std::vector<std::array<int, 3>> changes;
  for (int column = 0; column < 40; ++column) changes.push_back({column, 0, column < 8 ? Ink : Paper});
  EXPECT_EQ(pixels, Expected(changes));
}

TEST_F(BitmapFontTest, CodesBelowFirstCodeWrapToTheTopGlyphs) {
  // The glyph index is the code less firstCode, modulo 256: 31 - 32 gives 255, 32 gives 0 and 33
  // gives 1. Spacing is 0, so each measure is the glyph's own width.
  std::vector<Glyph> glyphs(256, Glyph{{0}, 1});
  glyphs[0].width = 2;
  glyphs[255].width = 5;
  const BitmapFont font = ProportionalFont(32, 1, glyphs, 0);
  EXPECT_EQ(font.TextWidth(std::string(1, 31)), 5);
  EXPECT_EQ(font.TextWidth(std::string(1, 32)), 2);
  EXPECT_EQ(font.TextWidth(std::string(1, 33)), 1);
}

TEST_F(BitmapFontTest, TextIsCutAtTheRightEdge) {
  BitmapFont font = ProportionalFont('A', 2, {{{0xFF, 0x00}, 8}}, 1);
  // Pixels carried over the edge would appear at the start of the next row, where the expected
  // picture has none.
  Draw(font, 315, 10, "AA", Ink, Paper);
  std::vector<std::array<int, 3>> changes;
  for (int x = 315; x < ScreenWidth; ++x) {
    changes.push_back({x, 10, Ink});
    changes.push_back({x, 11, Paper});
  }
  EXPECT_EQ(pixels, Expected(changes));
}

TEST_F(BitmapFontTest, GlyphsPastTheDataAreAbsent) {
  // Proportional: 'a' is whole; 'b' has its rows but not its width byte; 'c' lies beyond.
  BitmapFont proportional = ProportionalFont('a', 2, {{{0x07, 0x07}, 3}}, 1);
  // The data ends after byte 4, while the width of 'b' would be byte 5.
  proportional.glyphData.insert(proportional.glyphData.end(), {0x07, 0x07});
  proportional.glyphDataSize = static_cast<std::uint16_t>(proportional.glyphData.size());
  // Spare capacity could hide a read past the end from a memory checker.
  proportional.glyphData.shrink_to_fit();
  // An absent glyph counts as 0 wide but still adds its spacing, so the second 'a' is drawn at 4 +
  // 1 + 1 = 6.
  EXPECT_EQ(proportional.TextWidth("abca"), 4 + 1 + 1 + 4);
  Draw(proportional, 0, 0, "abca", Ink, Paper);
  std::vector<std::array<int, 3>> changes;
  for (const int cell : {0, 6}) {
    for (int column = 0; column < 3; ++column) {
      changes.push_back({cell + column, 0, Ink});
      changes.push_back({cell + column, 1, Ink});
    }
  }
  EXPECT_EQ(pixels, Expected(changes));

  // Fixed width: the glyph of 'B' is one of its two rows short; it keeps its cell.
  pixels.fill(Untouched);
  // 'B' would take bytes 2 and 3, and byte 3 is missing. Not even its first row is drawn, yet the
  // last 'A' still starts at 2 * (2 + 1) = 6.
  BitmapFont fixed = FixedFont('A', 2, 2, {0x03, 0x03, 0x03}, 1);
  fixed.glyphData.shrink_to_fit();
  EXPECT_EQ(fixed.TextWidth("ABA"), 6);
  Draw(fixed, 0, 0, "ABA", Ink, Paper);
  EXPECT_EQ(pixels, Expected({{0, 0, Ink}, {1, 0, Ink}, {0, 1, Ink}, {1, 1, Ink},
                              {6, 0, Ink}, {7, 0, Ink}, {6, 1, Ink}, {7, 1, Ink}}));
}

class BitmapFontFileTest : public BitmapFontTest {
protected:
  CatchProgramExit exitHook;
};

TEST_F(BitmapFontFileTest, LoadTakesTheHeaderInFileOrder) {
  const std::vector<std::uint8_t> bytes{32, 0xAB, 3, 6, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  const TempFile file(bytes);
  BitmapFont font;
  // Set to non-zero values first, so that the zeros checked below can only come from the load.
  font.spacing = 1;
  font.loadFlag = 1;
  font.Load(file.path());
  EXPECT_EQ(font.firstCode, 32);
  EXPECT_EQ(font.headerByte1, 0xAB);
  EXPECT_EQ(font.glyphHeight, 3);
  EXPECT_EQ(font.fixedWidth, 6);
  EXPECT_EQ(font.glyphDataSize, 6);
  EXPECT_EQ(font.glyphData, std::vector<std::uint8_t>(bytes.begin() + 4, bytes.end()));
  EXPECT_EQ(font.spacing, 0);
  EXPECT_EQ(font.loadFlag, 0);
}

TEST_F(BitmapFontFileTest, AFourByteFileLeavesTheFontEmpty) {
  const TempFile full(std::vector<std::uint8_t>{0, 0, 1, 4, 0xFF});
  const TempFile header(std::vector<std::uint8_t>{0, 0, 1, 4});
  BitmapFont font;
  // Loads a usable glyph first, to show that the second load discards it instead of keeping old
  // data.
  font.Create(full.path());
  ASSERT_EQ(font.TextWidth(std::string(1, '\0')), 4);
  font.Load(header.path());
  EXPECT_TRUE(font.glyphData.empty());
  EXPECT_EQ(font.TextWidth(std::string(1, '\0')), 0);
  font.surface = Surface{pixels.data()};
  font.DrawText(0, 0, std::string(1, '\0'), Ink, Paper);
  EXPECT_EQ(pixels, Expected({}));
}

TEST_F(BitmapFontFileTest, CreateDrawsOnTheDisplay) {
  const TempFile file(std::vector<std::uint8_t>{0, 0, 1, 0, 0x01, 1});
  BitmapFont font;
  EXPECT_EQ(&font.Create(file.path()), &font);
  EXPECT_EQ(font.surface, DisplaySurface());
}

TEST_F(BitmapFontFileTest, GlyphDataBeyondSixteenBitsKeepsItsFirst65535Bytes) {
  // The data is 65,540 bytes long. Cut to 16 bits that length would be 4, so the size has to be
  // limited to 65,535 rather than wrapped.
  std::vector<std::uint8_t> bytes(4 + 65536 + 4, 0x5A);
  bytes[2] = 255;
  const TempFile file(bytes);
  BitmapFont font;
  font.Load(file.path());
  EXPECT_EQ(font.glyphDataSize, 65535);
  EXPECT_EQ(font.glyphData.size(), 65535U);
}

TEST_F(BitmapFontFileTest, FileFailuresAreRuntimeErrors) {
  const TempFile shortFile(std::vector<std::uint8_t>{0, 0, 8});
  const struct {
    std::string name;
    std::uint16_t code;
  } cases[] = {{MissingFileName(), 2}, {shortFile.path(), 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapFont font;
    try {
      font.Load(c.name);
      // Reached only if the load returns; without it a load that failed to end the program would
      // pass.
      ADD_FAILURE() << "the load returned";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.runtimeErrorCode, c.code);
      EXPECT_EQ(exit.status, c.code);
    }
  }
}

}  // namespace
