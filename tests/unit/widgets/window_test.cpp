/*
 * Follows a window through its life: WindowInit, adding controls, drawing, polling or pressing,
 * and closing, which gives back the background. Controls are numbered from 1 and stored from index
 * 0, and a result of 0 stands for no control. PressAt has the mouse state taken in first,
 * WindowPoll then acts on that state, and the host counts the queries made while waiting for the
 * release. The host also copies the display during each delay, which is how the tests see the
 * brief pressed look.
 */
#include "widgets/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video.h"
#include "widget_fixture.h"

namespace {

class WindowTest : public WidgetTest {
protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Width and height are distances to the last column and row, so 319 and 199 cover the full 320
    // x 200 screen.
    WindowInit(window, 0, 0, 319, 199, "TITLE");
  }

  // A control that WindowAddButton cannot make, placed by hand.
  Control& AddControlOfKind(std::uint8_t kind, std::int16_t x, std::int16_t y, std::uint16_t width,
                            std::uint16_t height) {
    // The caller must leave room, as the count is not checked here. The new control's number is
    // the count after this increment.
    Control& control = window.controls[window.controlCount++];
    // Tests that set controlCount back to 0 reuse this element, so values from the earlier control
    // must go.
    control = Control{};
    control.kind = kind;
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    return control;
  }

  Window window;
};

TEST_F(WindowTest, NumbersThirtyButtonsAndRefusesTheNext) {
  for (int n = 1; n <= 30; ++n) {
    ASSERT_EQ(WindowAddButton(window, static_cast<std::int16_t>(n), 0, "AB"), n);
  }
  // The refused button must leave the table alone: the count stays at 30 and the last element
  // keeps its own position and caption.
  EXPECT_EQ(WindowAddButton(window, 200, 100, "CD"), 0);
  EXPECT_EQ(window.controlCount, 30);
  EXPECT_EQ(window.controls[29].x, 30);
  EXPECT_EQ(window.controls[29].caption, "AB");
}

TEST_F(WindowTest, SizesAButtonFromItsCaption) {
  ASSERT_EQ(WindowAddButton(window, 10, 183, "AB"), 1);
  const Control& button = window.controls[0];
  EXPECT_EQ(button.kind, PushButton);
  EXPECT_EQ(button.x, 10);
  EXPECT_EQ(button.y, 183);
  EXPECT_EQ(button.width, 30);   // TextWidth 22 + 8
  EXPECT_EQ(button.height, 14);  // glyphHeight 8 + 6
}

TEST_F(WindowTest, CutsTitleAndCaptionTo255Characters) {
  const std::string longText(300, 'A');
  WindowInit(window, 0, 0, 10, 10, longText);
  WindowAddButton(window, 0, 0, longText);
  EXPECT_EQ(window.title, longText.substr(0, 255));
  EXPECT_EQ(window.controls[0].caption, longText.substr(0, 255));
}

// The button is 30 wide and 14 high, so it reaches 10 + 30 = 40 and 183 + 14 = 197, and both far
// edges count as hits. The misses lie one pixel outside each side.
TEST_F(WindowTest, ClickHitsTheInclusiveRectangle) {
  WindowAddButton(window, 10, 183, "AB");
  const struct {
    std::int16_t x, y;
    std::uint16_t expected;
  } cases[] = {{10, 183, 1}, {40, 197, 1}, {40, 183, 1}, {10, 197, 1}, {25, 190, 1},
               {9, 183, 0},  {41, 190, 0}, {25, 182, 0}, {25, 198, 0}};
  for (const auto& c : cases) {
    // With no polls given, the first query after the press already reports the button up, so the
    // wait in WindowPoll ends at once.
    PressAt(c.x, c.y);
    EXPECT_EQ(WindowPoll(window), c.expected) << "click at (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(WindowTest, OverlapGoesToTheLowerNumber) {
  WindowAddButton(window, 50, 50, "AB");  // (50, 50)-(80, 64)
  WindowAddButton(window, 70, 60, "AB");  // (70, 60)-(100, 74)
  const struct {
    std::int16_t x, y;
    std::uint16_t expected;
  } cases[] = {{75, 62, 1}, {70, 60, 1}, {80, 64, 1}, {81, 64, 2}, {75, 65, 2}};
  // Both buttons contain (70, 60) to (80, 64). The last two clicks lie one pixel past the first
  // button's right and bottom edges, where the second gets its turn.
  for (const auto& c : cases) {
    PressAt(c.x, c.y);
    EXPECT_EQ(WindowPoll(window), c.expected) << "click at (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(WindowTest, ButtonUpAtTheLastPollReturnsAtOnce) {
  WindowAddButton(window, 10, 183, "AB");
  host.x = 20;
  host.y = 190;
  MousePoll();
  // PressAt would not do here, because it ends with a MousePoll that takes the press in.
  host.buttons = 1;  // pressed since: only the next poll would see it
  // The host counts queries only while this is not negative. Left at -1, the check for 0 polls
  // below would pass even if queries had been made.
  host.releaseAfterPolls = 0;
  host.polls = 0;
  const std::int64_t before_us = host.Now_us();
  EXPECT_EQ(WindowPoll(window), 0);
  EXPECT_EQ(host.polls, 0);
  EXPECT_EQ(host.Now_us(), before_us);
  EXPECT_TRUE(host.delays_ms.empty());
}

TEST_F(WindowTest, PressOffEveryControlDrawsNothingAndWaitsForTheRelease) {
  WindowAddButton(window, 10, 183, "AB");
  WindowDraw(window, DisplaySurface());
  const DisplayMemory drawn = VideoMemory();
  PressAt(200, 100, 5);
  EXPECT_EQ(WindowPoll(window), 0);
  EXPECT_EQ(host.polls, 6);  // five queries found the button down, the sixth up
  EXPECT_TRUE(host.delays_ms.empty());
  EXPECT_EQ(VideoMemory(), drawn);
}

TEST_F(WindowTest, PressShowsTheButtonSunkenForADelayThenRestoresIt) {
  WindowAddButton(window, 10, 183, "AB");
  WindowDraw(window, DisplaySurface());
  const DisplayMemory drawn = VideoMemory();
  PressAt(25, 190, 3);
  EXPECT_EQ(WindowPoll(window), 1);
  EXPECT_EQ(host.polls, 4);
  ASSERT_EQ(host.delays_ms, std::vector<std::uint16_t>{100});
  EXPECT_EQ(VideoMemory(), drawn) << "the raised redraw must give the button back exactly";

  // WindowPoll has already redrawn the raised button, so the copy made during the delay is the one
  // place where the sunken state can be seen.
  const DisplayMemory& pressed = host.displayDuringDelay.front();
  const auto at = [&](int x, int y) { return pressed[std::size_t(y * ScreenWidth + x)]; };
  EXPECT_EQ(at(10, 183), Slot(GuiOutline));
  EXPECT_EQ(at(40, 197), Slot(GuiOutline));
  EXPECT_EQ(at(11, 184), Slot(GuiShadow));
  EXPECT_EQ(at(39, 184), Slot(GuiHighlight));
  EXPECT_EQ(at(11, 196), Slot(GuiShadow));
  EXPECT_EQ(at(39, 196), Slot(GuiHighlight));
  // The caption one pixel right and down, on the face colour.
  EXPECT_EQ(at(13, 187), Slot(GuiFace));
  // The font sets even glyph columns, so a raised caption inks 13, 15 and 17. Shifted by one it
  // inks 14 and 16, and 13 and 15 must be back to the face colour.
  EXPECT_EQ(at(14, 188), Slot(GuiInk));
  EXPECT_EQ(at(15, 188), Slot(GuiFace));
  EXPECT_EQ(at(16, 188), Slot(GuiInk));
}

// A press by key: the click's feedback, drawn the same, and no mouse query at all.
TEST_F(WindowTest, PressWithoutTheMouseGivesTheClicksFeedback) {
  WindowAddButton(window, 10, 183, "AB");
  AddControlOfKind(Slider, 10, 100, 100, 12);
  WindowDraw(window, DisplaySurface());
  PressAt(25, 190, 3);
  EXPECT_EQ(WindowPoll(window), 1);
  // Copied before the list is cleared, which would destroy the element. WindowPress must produce
  // the same picture.
  const DisplayMemory clicked = host.displayDuringDelay.front();
  host.displayDuringDelay.clear();
  host.delays_ms.clear();
  // The host goes on counting after PressAt, so an unchanged number proves that WindowPress made
  // no query.
  const int polls = host.polls;

  EXPECT_EQ(WindowPress(window, 1), 1);
  ASSERT_EQ(host.delays_ms, std::vector<std::uint16_t>{100});
  EXPECT_EQ(host.displayDuringDelay.front(), clicked);
  EXPECT_EQ(host.polls, polls);

  EXPECT_EQ(WindowPress(window, 2), 2) << "a slider: its number, without feedback";
  EXPECT_EQ(WindowPress(window, 0), 0);
  EXPECT_EQ(WindowPress(window, 3), 0) << "no control 3";
  EXPECT_EQ(host.delays_ms.size(), 1u);
}

TEST_F(WindowTest, MovingOffBeforeTheReleaseStillClicks) {
  WindowAddButton(window, 10, 183, "AB");
  PressAt(25, 190, 2);
  // The position changes after PressAt took the press in, so the queries made during the wait
  // report a point off the button. The control is chosen by where the press began.
  host.x = 200;
  host.y = 20;
  EXPECT_EQ(WindowPoll(window), 1);
}

TEST_F(WindowTest, DrawsFrameTitleBarAndButtons) {
  WindowInit(window, 30, 20, 100, 50, "T");
  // Control positions are screen coordinates, not offsets from the window: this button's corner is
  // drawn at (40, 40), although the window starts at (30, 20).
  WindowAddButton(window, 40, 40, "AB");
  WindowDraw(window, DisplaySurface());
  const struct {
    int x, y;
    std::uint8_t expected;
  } cases[] = {
      {30, 20, Slot(GuiHighlight)}, {130, 70, Slot(GuiShadow)},    {31, 60, Slot(GuiFace)},
      {32, 21, Slot(GuiShadow)},    {128, 32, Slot(GuiHighlight)}, {100, 25, Slot(GuiTitleBar)},
      {35, 22, Slot(GuiTitleText)}, {36, 22, Slot(GuiTitleBar)},   {40, 40, Slot(GuiOutline)},
      {41, 41, Slot(GuiHighlight)}, {69, 53, Slot(GuiShadow)},     {43, 44, Slot(GuiInk)},
      {44, 44, Slot(GuiFace)},      {29, 20, Untouched},           {131, 70, Untouched},
      {30, 71, Untouched},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayPixel(c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(WindowTest, SavesAndRestoresTheAreaItCovers) {
  DisplayMemory pattern;
  // 251 does not divide the row length of 320, so a pixel restored one row or column off gets a
  // different value.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i % 251);
  const struct {
    std::int16_t x, y;
    // The saved area counts both edges: (319 + 1) x (199 + 1) = 64000 bytes.
    std::uint16_t width, height, savedSize;
  } cases[] = {{0, 0, 319, 199, 64000}, {30, 20, 100, 50, 101 * 51}};
  for (const auto& c : cases) {
    VideoMemory() = pattern;
    WindowInit(window, c.x, c.y, c.width, c.height, "T");
    EXPECT_EQ(window.savedSize, c.savedSize);
    WindowDraw(window, DisplaySurface());
    // Proves that the window did paint over the pattern; without this, a draw that did nothing
    // would pass the restore check.
    EXPECT_EQ(DisplayPixel(c.x, c.y), Slot(GuiHighlight));
    WindowClose(window);
    EXPECT_EQ(VideoMemory(), pattern) << "window at (" << c.x << ", " << c.y << ")";
    EXPECT_TRUE(window.savedBackground.empty());
  }
}

TEST_F(WindowTest, AWindowLargerThanTheScreenKeepsAllItCovers) {
  DisplayMemory pattern;
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i % 13);
  VideoMemory() = pattern;
  WindowInit(window, -20, -10, 400, 300, "T");
  // The window spans -20 to 380 and -10 to 290. Its 120701 bytes exceed what a 16-bit count can
  // hold, so the test looks at the vector's own size.
  EXPECT_EQ(window.savedBackground.size(), 401u * 301u);
  WindowDraw(window, DisplaySurface());
  WindowClose(window);
  EXPECT_EQ(VideoMemory(), pattern);
}

// A maximum of 0 is outside a slider's contract; its thumb stays at the start of the track.
TEST_F(WindowTest, DrawsASliderWithItsThumbWhereTheValueSays) {
  // The thumb can travel width - 32 pixels, and its offset is value x travel / max, rounded down:
  // 1 of 3 at width 100 gives 68 / 3 = 22. The last case multiplies 32767 by 268, which needs more
  // than 16 bits.
  const struct {
    std::int16_t value, max;
    std::uint16_t width;
    std::int16_t thumbOffset;
  } cases[] = {{0, 10, 100, 0}, {10, 10, 100, 68}, {5, 10, 100, 34},
               {1, 3, 100, 22}, {3, 7, 40, 3},     {32767, 32767, 300, 268}};
  for (const auto& c : cases) {
    VideoMemory().fill(Untouched);
    window.controlCount = 0;
    Control& slider = AddControlOfKind(Slider, 10, 100, c.width, 12);
    slider.sliderMax = c.max;
    slider.sliderValue = c.value;
    WindowDraw(window, DisplaySurface());
    ASSERT_EQ(slider.thumbOffset, c.thumbOffset) << c.value << " of " << c.max;
    // The track starts 11 pixels into the slider, after the outline, the arrow button and the
    // divider, hence 10 + 11 = 21. The thumb is 11 pixels wide.
    const int right = 10 + c.width, thumb = 21 + c.thumbOffset;
    EXPECT_EQ(DisplayPixel(thumb, 101), Slot(GuiHighlight));
    EXPECT_EQ(DisplayPixel(thumb + 10, 111), Slot(GuiShadow));
    // Past the thumb comes track, unless the thumb is at its end. For 10 of 10 at width 100 it
    // fills 89 to 99, and column 100 is the divider.
    EXPECT_EQ(DisplayPixel(thumb + 11, 105),
              thumb + 11 <= right - 11 ? Slot(GuiTrack) : Slot(GuiOutline));
  }
  // The last case's furniture: outline, dividers, arrow buttons with their glyphs.
  const struct {
    int x, y;
    std::uint8_t expected;
  } furniture[] = {
      {10, 100, Slot(GuiOutline)},  {310, 112, Slot(GuiOutline)},  {20, 106, Slot(GuiOutline)},
      {300, 106, Slot(GuiOutline)}, {11, 101, Slot(GuiHighlight)}, {19, 111, Slot(GuiShadow)},
      {12, 102, Slot(GuiOutline)},  {13, 102, Slot(GuiFace)},      {301, 101, Slot(GuiHighlight)},
      {309, 111, Slot(GuiShadow)},  {303, 102, Slot(GuiOutline)},  {304, 102, Slot(GuiFace)},
      {21, 105, Slot(GuiTrack)}};
  // Reads what the loop above left on the display, so these coordinates depend on the width of 300
  // in its last case.
  for (const auto& c : furniture) {
    EXPECT_EQ(DisplayPixel(c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
  }
}

TEST_F(WindowTest, ClickOnAnotherKindReturnsItsNumberWithoutFeedback) {
  for (std::uint8_t kind : {std::uint8_t{Slider}, std::uint8_t{1}}) {
    window.controlCount = 0;
    Control& control = AddControlOfKind(kind, 10, 100, 100, 12);
    control.sliderMax = 10;
    control.sliderValue = 4;
    // A marker that drawing replaces only for a slider: 4 x 68 / 10 = 27 after WindowDraw, while
    // the other kind keeps 7. The click itself changes neither the value nor the offset.
    control.thumbOffset = 7;
    WindowDraw(window, DisplaySurface());
    const DisplayMemory drawn = VideoMemory();
    host.delays_ms.clear();
    PressAt(50, 105, 2);
    EXPECT_EQ(WindowPoll(window), 1) << "kind " << int{kind};
    EXPECT_TRUE(host.delays_ms.empty());
    EXPECT_EQ(VideoMemory(), drawn);
    EXPECT_EQ(control.sliderValue, 4);
    EXPECT_EQ(control.thumbOffset, kind == Slider ? 27 : 7);
  }
}

TEST_F(WindowTest, AnUnknownKindIsNotDrawn) {
  AddControlOfKind(1, 10, 100, 100, 12);
  WindowDraw(window, DisplaySurface());
  // The window's own face shows through where the control lies, although such a control still
  // answers clicks, as the test before this one shows.
  EXPECT_EQ(DisplayPixel(10, 100), Slot(GuiFace));
  EXPECT_EQ(DisplayPixel(60, 106), Slot(GuiFace));
}

// -32768 is the edge case: its positive counterpart does not fit in 16 bits, so negating it in
// that width would not give the digits.
TEST(IntToText, WritesTheShortestDecimalText) {
  const struct {
    std::int16_t value;
    const char* text;
  } cases[] = {{-32768, "-32768"}, {0, "0"}, {7, "7"}, {-5, "-5"}, {32767, "32767"}, {255, "255"}};
  for (const auto& c : cases) EXPECT_EQ(IntToText(c.value), c.text);
}

}  // namespace
