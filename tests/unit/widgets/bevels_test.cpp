/*
 * Checks how interface colours are matched to the current palette and how bevel frames, sunken
 * panels and button faces are drawn. MatchGuiColors takes its input from CurrentPalette and leaves
 * its result in GuiColors, both globals, so these tests put them back afterwards. The drawing
 * tests work on a canvas filled with Untouched, using slot colours that differ from one another,
 * so a pixel's value tells which part painted it.
 */
#include "widgets/bevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>

#include "screen/palette.h"
#include "screen/primitives.h"
#include "widget_fixture.h"

namespace {

TEST(MatchGuiColors, FindsTheDefaultPaletteEntries) {
  PaletteInit();
  MatchGuiColors();
  EXPECT_EQ(GuiColors, (std::array<std::uint8_t, 8>{0, 21, 26, 23, 25, 3, 15, 104}));
  // GuiColors outlives the test; clearing it keeps later tests from relying on these matches.
  GuiColors = {};
}

TEST(MatchGuiColors, FollowsTheCurrentPaletteSlotBySlot) {
  // Each target exactly once, in reverse slot order from entry 200 on; every other entry far off.
  Palette palette{};
  for (std::size_t i = 0; i < 256; ++i) palette[i * 3] = 63, palette[i * 3 + 2] = 63;
  for (std::size_t slot = 0; slot < 8; ++slot) {
    const RgbTarget& target = GuiColorTargets[slot];
    // Slot 0 goes to entry 207 and slot 7 to entry 200. Descending entries show that results are
    // stored by slot, not in the order the search meets them.
    const std::size_t entry = 207 - slot;
    palette[entry * 3] = target.red;
    palette[entry * 3 + 1] = target.green;
    palette[entry * 3 + 2] = target.blue;
  }
  // The array is set directly, without sending anything to the DAC, because the matching works
  // from CurrentPalette.
  CurrentPalette = palette;
  MatchGuiColors();
  EXPECT_EQ(GuiColors, (std::array<std::uint8_t, 8>{207, 206, 205, 204, 203, 202, 201, 200}));
  PaletteInit();
  GuiColors = {};
}

// Drawing goes to a surface of the test's own; the display must stay as it was.
class BevelTest : public WidgetTest {
protected:
  void SetUp() override {
    WidgetTest::SetUp();
    canvas.fill(Untouched);
  }
  // Runs after each test of the fixture, so a drawing call that ignored its surface argument fails
  // whichever test made it.
  void TearDown() override {
    EXPECT_TRUE(std::ranges::all_of(VideoMemory(), [](std::uint8_t p) { return p == Untouched; }))
        << "a bevel drew on the display";
    WidgetTest::TearDown();
  }
  struct PixelCase {
    int x, y;
    std::uint8_t expected;
  };

  Surface surface() { return Surface{canvas.data()}; }
  // Coordinates are not checked: x = 320 would read the first pixel of the next row.
  std::uint8_t At(int x, int y) const { return canvas[std::size_t(y * ScreenWidth + x)]; }
  void ExpectPixels(std::initializer_list<PixelCase> cases) const {
    for (const PixelCase& c : cases) {
      EXPECT_EQ(At(c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }
  }

  std::array<std::uint8_t, SurfaceBytes> canvas{};
};

TEST_F(BevelTest, RaisedFrameLightsTopAndLeft) {
  DrawBevelFrame(10, 10, 20, 15, false, surface());
  ExpectPixels({{10, 10, Slot(GuiHighlight)},
                {20, 10, Slot(GuiHighlight)},
                {10, 15, Slot(GuiShadow)},
                {20, 15, Slot(GuiShadow)},
                {15, 10, Slot(GuiHighlight)},
                {10, 12, Slot(GuiHighlight)},
                {15, 15, Slot(GuiShadow)},
                {20, 12, Slot(GuiShadow)},
                {11, 11, Slot(GuiFace)},
                {19, 14, Slot(GuiFace)},
                {9, 10, Untouched},
                {21, 15, Untouched},
                {10, 9, Untouched},
                {20, 16, Untouched}});
}

TEST_F(BevelTest, SunkenFrameShadesTopAndLeft) {
  // The two corners where light meets shade do not change with the state: (20, 10) is highlight
  // and (10, 15) is shadow in both the raised and the sunken frame. Only the other two corners
  // swap.
  DrawBevelFrame(10, 10, 20, 15, true, surface());
  ExpectPixels({{10, 10, Slot(GuiShadow)},
                {20, 10, Slot(GuiHighlight)},
                {10, 15, Slot(GuiShadow)},
                {20, 15, Slot(GuiHighlight)},
                {15, 10, Slot(GuiShadow)},
                {10, 12, Slot(GuiShadow)},
                {15, 15, Slot(GuiHighlight)},
                {20, 12, Slot(GuiHighlight)},
                {11, 11, Slot(GuiFace)},
                {19, 14, Slot(GuiFace)},
                {9, 15, Untouched},
                {21, 10, Untouched}});
}

TEST_F(BevelTest, TwoPixelWideFrameIsRepaintedByItsInterior) {
  for (bool sunken : {false, true}) {
    canvas.fill(Untouched);
    // Inset by one, the interior runs from column 11 back to column 10. Filled with its corners
    // taken in either order, as FillBar does, it covers both columns in rows 11 to 14, so the edge
    // colours survive only in rows 10 and 15.
    DrawBevelFrame(10, 10, 11, 15, sunken, surface());
    for (int y = 11; y <= 14; ++y) {
      EXPECT_EQ(At(10, y), Slot(GuiFace)) << "sunken " << sunken << " row " << y;
      EXPECT_EQ(At(11, y), Slot(GuiFace)) << "sunken " << sunken << " row " << y;
    }
    const std::uint8_t topLeft = sunken ? Slot(GuiShadow) : Slot(GuiHighlight);
    const std::uint8_t bottomRight = sunken ? Slot(GuiHighlight) : Slot(GuiShadow);
    EXPECT_EQ(At(10, 10), topLeft);
    EXPECT_EQ(At(11, 15), bottomRight);
  }
}

TEST_F(BevelTest, SunkenPanelFramesItsFill) {
  // 42 is neither a slot colour nor Untouched, so it can only come from the fill argument.
  DrawSunkenPanel(2, 14, 260, 181, 42, surface());
  ExpectPixels({{2, 14, Slot(GuiShadow)},
                {260, 181, Slot(GuiHighlight)},
                {3, 15, 42},
                {259, 180, 42},
                {130, 100, 42},
                {261, 100, Untouched}});
}

TEST_F(BevelTest, ButtonFaceIsAnOutlineAroundAnInsetRaisedFrame) {
  DrawButtonFace(10, 183, 40, 197, Slot(GuiFace), surface());
  std::array<std::uint8_t, SurfaceBytes> built;
  built.fill(Untouched);
  DrawRectangle(10, 183, 40, 197, Slot(GuiOutline), Surface{built.data()});
  // The equality holds because the button was given GuiFace, the colour DrawBevelFrame uses for
  // its interior. With another face colour the two canvases would differ inside the frame.
  DrawBevelFrame(11, 184, 39, 196, false, Surface{built.data()});
  EXPECT_EQ(canvas, built);
}

TEST_F(BevelTest, ButtonFaceTakesItsFaceColour) {
  DrawButtonFace(10, 183, 40, 197, 42, surface());
  // The layers step inwards by one pixel: outline at 10, bevel at 11, face from 12.
  ExpectPixels({{10, 183, Slot(GuiOutline)},
                {40, 197, Slot(GuiOutline)},
                {11, 184, Slot(GuiHighlight)},
                {39, 184, Slot(GuiHighlight)},
                {11, 196, Slot(GuiShadow)},
                {39, 196, Slot(GuiShadow)},
                {12, 185, 42},
                {38, 195, 42}});
}

}  // namespace
