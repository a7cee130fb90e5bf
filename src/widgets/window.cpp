/*
 * Draws a window with its buttons and sliders onto a surface and turns mouse presses into control
 * numbers. WindowInit sizes the background buffer and must come first; WindowDraw then saves the
 * pixels underneath before painting, and WindowClose puts them back. Controls are numbered from 1,
 * which leaves 0 to mean none. Presses are shown on the surface WindowDraw last recorded.
 */
#include "widgets/window.h"

#include <cstdint>
#include <string>

#include "font/bitmap_font.h"
#include "platform/timer.h"
#include "pointing/mouse.h"
#include "screen/image_blocks.h"
#include "screen/primitives.h"
#include "widgets/bevels.h"

namespace {

constexpr std::size_t MaxTextLength = 255;
constexpr std::uint16_t PressFeedback_ms = 100;
constexpr char SliderLeftArrow = 0x1C;
constexpr char SliderRightArrow = 0x1D;

std::string CutText(std::string_view text) { return std::string(text.substr(0, MaxTextLength)); }

// Window coordinates are 16-bit words: an edge past 32,767 wraps, as it did on the original
// machine, and the drawing calls clip whatever results.
constexpr std::int16_t Word(int value) { return static_cast<std::int16_t>(value); }

// Not const because the thumb's offset is written back into the control on every draw.
void DrawSlider(Control& control, Surface surface) {
  const int cx = control.x, cy = control.y, cw = control.width, ch = control.height;
  const std::uint8_t outline = GuiColors[GuiOutline];
  DrawRectangle(Word(cx), Word(cy), Word(cx + cw), Word(cy + ch), outline, surface);
  VerticalLine(Word(cx + 10), Word(cy), Word(cy + ch), outline, surface);
  VerticalLine(Word(cx + cw - 10), Word(cy), Word(cy + ch), outline, surface);
  DrawBevelFrame(Word(cx + 1), Word(cy + 1), Word(cx + 9), Word(cy + ch - 1), false, surface);
  GuiFont.DrawText(Word(cx + 2), Word(cy + 2), std::string(1, SliderLeftArrow), outline, outline);
  DrawBevelFrame(Word(cx + cw - 9), Word(cy + 1), Word(cx + cw - 1), Word(cy + ch - 1), false,
                 surface);
  GuiFont.DrawText(Word(cx + cw - 7), Word(cy + 2), std::string(1, SliderRightArrow), outline,
                   outline);
  FillBar(Word(cx + 11), Word(cy + 1), Word(cx + cw - 11), Word(cy + ch - 1), GuiColors[GuiTrack],
          surface);
  // A maximum of 0 breaks the slider's contract; the thumb then stays at the track's start
  // rather than dividing by zero.
  const std::int32_t travel = cw - 32;
  // The 32 columns are 11 before the thumb, 10 from its left to its right edge and 11 after it.
  // With a width of 132 the travel is 100, so value 5 of 20 gives offset 25; at the maximum the
  // thumb ends at cx + 121, the last track column.
  control.thumbOffset = control.sliderMax == 0
                            ? std::int16_t{0}
                            : static_cast<std::int16_t>(std::int32_t{control.sliderValue} * travel /
                                                        control.sliderMax);
  DrawBevelFrame(Word(cx + 11 + control.thumbOffset), Word(cy + 1),
                 Word(cx + 21 + control.thumbOffset), Word(cy + ch - 1), false, surface);
}

void DrawPushButton(const Control& control, Surface surface) {
  DrawButtonFace(control.x, control.y, Word(control.x + control.width),
                 Word(control.y + control.height), GuiColors[GuiFace], surface);
  GuiFont.DrawText(Word(control.x + 3), Word(control.y + 4), control.caption, GuiColors[GuiInk],
                   GuiColors[GuiInk]);
}

// The button goes down for a moment, its caption one pixel right and down, and comes back up.
// The outline drawn by WindowDraw is never touched.
void ShowPress(const Control& control, Surface surface) {
  const std::int16_t left = Word(control.x + 1), top = Word(control.y + 1);
  const std::int16_t right = Word(control.x + control.width - 1);
  const std::int16_t bottom = Word(control.y + control.height - 1);
  // The frame also fills its interior with the face colour, which wipes the caption before it is
  // drawn one pixel further on.
  DrawBevelFrame(left, top, right, bottom, true, surface);
  GuiFont.DrawText(Word(control.x + 4), Word(control.y + 5), control.caption, GuiColors[GuiInk],
                   GuiColors[GuiFace]);
  Delay(PressFeedback_ms);
  DrawBevelFrame(left, top, right, bottom, false, surface);
  GuiFont.DrawText(Word(control.x + 3), Word(control.y + 4), control.caption, GuiColors[GuiInk],
                   GuiColors[GuiFace]);
}

}  // namespace

void WindowInit(Window& window, std::int16_t x, std::int16_t y, std::uint16_t width,
                std::uint16_t height, std::string_view title) {
  window.x = x;
  window.y = y;
  window.width = width;
  window.height = height;
  window.title = CutText(title);
  window.surface = DisplaySurface();
  // The buffer always holds the whole area, so a window larger than the screen (whose size no
  // longer fits savedSize) cannot overrun it.
  const std::size_t area = std::size_t{width + 1u} * (height + 1u);
  // Only the low 16 bits are kept: width 400 and height 200 need 401 * 201 = 80,601 bytes but
  // record 15,065.
  window.savedSize = static_cast<std::uint16_t>(area);
  window.savedBackground.assign(area, 0);
  // Resetting the count is enough to drop earlier controls, since drawing and polling stop at it.
  window.controlCount = 0;
}

// The position is in surface coordinates, not relative to the window: drawing and hit tests use it
// unchanged. Returns the new control's number, or 0 when the table is full.
std::uint8_t WindowAddButton(Window& window, std::int16_t x, std::int16_t y,
                             std::string_view caption) {
  if (window.controlCount >= MaxControls) return 0;
  const std::uint8_t number = ++window.controlCount;
  Control& control = window.controls[number - 1];
  control.kind = PushButton;
  control.x = x;
  control.y = y;
  control.caption = CutText(caption);
  control.width = static_cast<std::uint16_t>(GuiFont.TextWidth(control.caption) + 8);
  // Leaves room for the pressed caption: with 8-row glyphs the height is 14, the shifted text
  // covers y + 5 to y + 12, and the lower bevel lies at y + 13.
  control.height = static_cast<std::uint16_t>(GuiFont.glyphHeight + 6);
  return number;
}

void WindowDraw(Window& window, Surface surface) {
  window.surface = surface;
  const int x = window.x, y = window.y, w = window.width, h = window.height;
  // Has to precede all painting. Drawing a window that is already on the surface would save its
  // own pixels instead of what lay beneath.
  GetImage(Word(x), Word(y), Word(x + w), Word(y + h), window.savedBackground, surface);
  DrawBevelFrame(Word(x), Word(y), Word(x + w), Word(y + h), false, surface);
  DrawSunkenPanel(Word(x + 2), Word(y + 1), Word(x + w - 2), Word(y + 12), GuiColors[GuiTitleBar],
                  surface);
  GuiFont.DrawText(Word(x + 5), Word(y + 2), window.title, GuiColors[GuiTitleText],
                   GuiColors[GuiTitleBar]);
  for (std::uint8_t n = 1; n <= window.controlCount; ++n) {
    Control& control = window.controls[n - 1];
    if (control.kind == PushButton) {
      DrawPushButton(control, surface);
    } else if (control.kind == Slider) {
      DrawSlider(control, surface);
    }
  }
}

std::uint16_t WindowPoll(Window& window) {
  if (!Mouse.left) return 0;
  std::uint16_t hit = 0;
  // Where controls overlap the lowest number wins, although WindowDraw paints higher numbers on
  // top.
  for (std::uint8_t n = 1; n <= window.controlCount && hit == 0; ++n) {
    const Control& control = window.controls[n - 1];
    if (MouseInRect(control.x, control.y, Word(control.x + control.width),
                    Word(control.y + control.height))) {
      hit = n;
    }
  }
  if (hit != 0 && window.controls[hit - 1].kind == PushButton) {
    ShowPress(window.controls[hit - 1], window.surface);
  }
  // Until the release, even off every control: the caller's loop stands still meanwhile.
  while (MouseLeftPressed()) {
  }
  // A slider's number comes back with its value unchanged; moving it is left to the caller.
  return hit;
}

// Gives a button the same feedback as a click but without waiting for a mouse release; a number
// outside 1..controlCount draws nothing and returns 0.
std::uint16_t WindowPress(Window& window, std::uint8_t number) {
  if (number == 0 || number > window.controlCount) return 0;
  if (window.controls[number - 1].kind == PushButton) {
    ShowPress(window.controls[number - 1], window.surface);
  }
  return number;
}

void WindowClose(Window& window) {
  // The size must match the inclusive corners used when saving, or the rows would shift.
  // Overlapping windows have to be closed in reverse order of drawing, because each restores what
  // it found.
  PutImage(window.x, window.y, Word(window.width + 1), Word(window.height + 1),
           window.savedBackground, window.surface);
  // The saved pixels are dropped, so WindowInit must run again before the next WindowDraw.
  window.savedBackground = {};
}

std::string IntToText(std::int16_t value) { return std::to_string(value); }
