// The value fields show positions of the largest sets as the unsigned numbers they are.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "driver/editor.h"
#include "driver/start_up.h"
#include "font/bitmap_font.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"
#include "platform/video.h"
#include "pointing/mouse.h"
#include "pointing/pointer.h"
#include "screen/palette.h"
#include "screen/primitives.h"
#include "support/clean_machine.h"
#include "widgets/bevels.h"

namespace {

// Compares the number field of the drawn editor with the same field drawn directly from the
// expected text, pixel by pixel. Both go to the same screen area, so the first must be copied
// before the second is drawn.
class EditorNumbersTest : public CleanMachineTest {
protected:
  void SetUp() override {
    CleanMachineTest::SetUp();
    ResetPictureSet();
    ResetSequencer();
    ResetStartUp();
    ResetMouseInterface();
    ResetPointer();
    PaletteInit();
  }
  void TearDown() override {
    // The font goes first, before the base class takes down the machine.
    GuiFont.Destroy();
    CleanMachineTest::TearDown();
  }

  // A set of empty pictures, so only the fields change from pass to pass.
  static void LoadEmptyPictures(std::uint16_t count) {
    PictureCount = count;
    PictureTable.assign(count, Picture{});
    FrameTable.assign(count, FrameInfo{});
    for (std::uint32_t p = 0; p < count; ++p) {
      // Only the low byte of the position is kept, so picture 256 gets 0 like picture 0.
      const auto position = static_cast<std::uint8_t>(p);
      FrameTable[p] = {position, position, 0, 0, 0, 1, 0};
    }
  }

  // The picture-number field's inner area as the display shows it.
  static std::array<std::uint8_t, 29 * 11> SelectedField() {
    // 29 columns from x 78 and 11 rows from y 185 on a screen 320 wide; the first pixel is at 185
    // * 320 + 78 = 59278.
    std::array<std::uint8_t, 29 * 11> pixels{};
    for (std::size_t y = 0; y < 11; ++y) {
      for (std::size_t x = 0; x < 29; ++x)
        pixels[y * 29 + x] = VideoMemory()[(185 + y) * 320 + 78 + x];
    }
    return pixels;
  }

  static std::array<std::uint8_t, 29 * 11> FieldShowing(const std::string& text) {
    // The bar's corners are inclusive, 78 to 106 and 185 to 195, and so cover just the area that
    // is compared.
    FillBar(78, 185, 106, 195, GuiColors[GuiFace], DisplaySurface());
    GuiFont.DrawText(80, 187, text, GuiColors[GuiInk], GuiColors[GuiFace]);
    return SelectedField();
  }
};

// 32767 is the last value that reads the same as a signed 16-bit number; 32768 would show as
// -32768 and 65534 as -2.
TEST_F(EditorNumbersTest, SelectedPositionsAbove32767AreShownUnsigned) {
  for (const std::uint16_t position : {std::uint16_t{32767}, std::uint16_t{32768},
                                       std::uint16_t{65534}}) {
    SCOPED_TRACE(position);
    // The position is the last picture of its set, so the largest set has 65,535 pictures, the
    // most the count can hold.
    LoadEmptyPictures(static_cast<std::uint16_t>(position + 1));
    PictureSetName = "big.qep";
    ParameterCount = 1;
    SetUpEditor();
    SelectedPicture = position;
    SelectPicture();
    BuildEditorScreen();
    DrawEditorPass();
    const auto shown = SelectedField();
    EXPECT_EQ(shown, FieldShowing(std::to_string(position)));
    GuiFont.Destroy();
  }
}

}  // namespace
