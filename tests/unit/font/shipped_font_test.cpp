// The interface font that the build compiles from assets/ and ships as "gui.fnt".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "font/bitmap_font.h"

namespace {

class ShippedFontTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    font.Load(std::string(QEP_BUILT_SUPPORT_DIR) + "/gui.fnt");
    font.spacing = 1;
  }
  static void TearDownTestSuite() { font.Destroy(); }

  static unsigned Width(unsigned char code) {
    return font.TextWidth(std::string(1, static_cast<char>(code))) - 1;
  }
  static BitmapFont font;
};
BitmapFont ShippedFontTest::font;

constexpr unsigned GlyphCount = 256;

TEST_F(ShippedFontTest, HoldsEveryCodeAsAProportionalGlyphOfEightRows) {
  EXPECT_EQ(font.firstCode, 0);
  EXPECT_EQ(font.glyphHeight, 8);
  EXPECT_EQ(font.fixedWidth, 0);
  EXPECT_EQ(font.glyphDataSize, GlyphCount * 9);
}

TEST_F(ShippedFontTest, GlyphsFitTheirWidthAndShowInk) {
  for (unsigned code = 0; code < GlyphCount; ++code) {
    SCOPED_TRACE(code);
    const std::size_t start = code * 9;
    const unsigned width = font.glyphData[start + 8];
    EXPECT_GE(width, 1U);
    EXPECT_LE(width, 8U);
    unsigned ink = 0;
    for (std::size_t row = 0; row < 8; ++row) {
      EXPECT_EQ(font.glyphData[start + row] >> width, 0) << "ink right of the glyph, row " << row;
      ink |= font.glyphData[start + row];
    }
    const bool blank = code == 0 || code == ' ' || code == 0xFF;
    EXPECT_EQ(ink == 0, blank);
  }
}

TEST_F(ShippedFontTest, DigitsShareOneWidth) {
  for (unsigned char digit = '1'; digit <= '9'; ++digit)
    EXPECT_EQ(Width(digit), Width('0')) << digit;
}

TEST_F(ShippedFontTest, CaptionsAndNumbersFitTheEditorLayout) {
  // A push button is TextWidth + 8 wide and covers that many pixels plus one from its left edge.
  const struct {
    const char* caption;
    int left;
    int nextLeft;  // the next control or field to the right, or the window frame
  } buttons[] = {{"QUIT", 10, 60}, {"<", 60, 77}, {">", 110, 130}, {"SAVE", 130, 319},
                 {"-", 270, 286}, {"+", 286, 319}};
  for (const auto& button : buttons) {
    EXPECT_LT(button.left + font.TextWidth(button.caption) + 8, button.nextLeft)
        << button.caption;
  }
  // Each value field holds 27 pixels from where its number starts.
  EXPECT_LE(font.TextWidth("65535"), 27);
  EXPECT_LE(font.TextWidth("255"), 27);
  EXPECT_LE(265 + font.TextWidth("S Frame"), 319);
  EXPECT_LE(265 + font.TextWidth("A Frame"), 319);
}

TEST_F(ShippedFontTest, SpaceCoversTheSavedMarker) {
  EXPECT_GE(Width(' '), Width('*'));
}

TEST_F(ShippedFontTest, SliderArrowsFitTheirButtons) {
  // The arrow is drawn one pixel inside a 9-pixel button face; the right one starts a column
  // further in than the left one.
  EXPECT_LE(Width(0x1C), 7U);
  EXPECT_LE(Width(0x1D), 6U);
}

}  // namespace
