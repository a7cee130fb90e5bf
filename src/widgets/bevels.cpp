#include "widgets/bevels.h"

#include "screen/palette.h"
#include "screen/primitives.h"

const std::array<RgbTarget, 8> GuiColorTargets = {{
    {0, 0, 0},     // GuiInk
    {18, 18, 18},  // GuiOutline
    {38, 38, 38},  // GuiHighlight
    {25, 25, 25},  // GuiShadow
    {31, 31, 31},  // GuiFace
    {0, 27, 45},   // GuiTrack
    {63, 63, 63},  // GuiTitleText
    {0, 0, 31},    // GuiTitleBar
}};

std::array<std::uint8_t, 8> GuiColors{};

void MatchGuiColors() {
  for (std::size_t slot = 0; slot < GuiColorTargets.size(); ++slot) {
    const RgbTarget& target = GuiColorTargets[slot];
    GuiColors[slot] = NearestColor(target.red, target.green, target.blue, CurrentPalette);
  }
}

void DrawBevelFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool sunken,
                    Surface surface) {
  // The edges meet only at the top-left and bottom-right corners, where their colours agree.
  if (sunken) {
    HorizontalLine(y1, x1, x2 - 1, GuiColors[GuiShadow], surface);
    VerticalLine(x1, y1, y2, GuiColors[GuiShadow], surface);
    HorizontalLine(y2, x1 + 1, x2, GuiColors[GuiHighlight], surface);
    VerticalLine(x2, y1, y2, GuiColors[GuiHighlight], surface);
  } else {
    HorizontalLine(y1, x1, x2, GuiColors[GuiHighlight], surface);
    VerticalLine(x1, y1, y2 - 1, GuiColors[GuiHighlight], surface);
    HorizontalLine(y2, x1, x2, GuiColors[GuiShadow], surface);
    VerticalLine(x2, y1 + 1, y2, GuiColors[GuiShadow], surface);
  }
  // On a frame two pixels wide the bar's columns come out swapped, and FillBar puts them in
  // order, so the interior paints over both side edges.
  FillBar(x1 + 1, y1 + 1, x2 - 1, y2 - 1, GuiColors[GuiFace], surface);
}

void DrawSunkenPanel(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                     std::uint8_t fill, Surface surface) {
  DrawBevelFrame(x1, y1, x2, y2, true, surface);
  FillBar(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill, surface);
}

void DrawButtonFace(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    std::uint8_t face, Surface surface) {
  // Apart from the outline these are the pixels of a raised frame inset by one, so redrawing that
  // frame (the press feedback) restores a button whose face is GuiFace exactly.
  DrawRectangle(x1, y1, x2, y2, GuiColors[GuiOutline], surface);
  HorizontalLine(y1 + 1, x1 + 1, x2 - 1, GuiColors[GuiHighlight], surface);
  VerticalLine(x1 + 1, y1 + 1, y2 - 2, GuiColors[GuiHighlight], surface);
  HorizontalLine(y2 - 1, x1 + 1, x2 - 1, GuiColors[GuiShadow], surface);
  VerticalLine(x2 - 1, y1 + 2, y2 - 1, GuiColors[GuiShadow], surface);
  FillBar(x1 + 2, y1 + 2, x2 - 2, y2 - 2, face, surface);
}
