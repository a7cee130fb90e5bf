/*
 * Matches eight fixed RGB targets to the nearest entries of the current palette and draws raised
 * or sunken frames with the resulting indices.
 */
#pragma once
// The eight interface colours and the bevelled frames built from them.
#include <array>
#include <cstdint>

#include "screen/display.h"

enum GuiSlot : std::uint8_t {
  GuiInk = 0,
  GuiOutline = 1,
  GuiHighlight = 2,
  GuiShadow = 3,
  GuiFace = 4,
  GuiTrack = 5,
  GuiTitleText = 6,
  GuiTitleBar = 7,
};

struct RgbTarget {
  std::uint8_t red, green, blue;
};
extern const std::array<RgbTarget, 8> GuiColorTargets;
extern std::array<std::uint8_t, 8> GuiColors;  // matched palette indices, by slot

// Reads CurrentPalette, so it has to run again after that table changes; until the first call each
// slot holds index 0.
void MatchGuiColors();
void DrawBevelFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    bool sunken, Surface surface);
void DrawSunkenPanel(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                     std::uint8_t fill, Surface surface);
void DrawButtonFace(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                    std::uint8_t face, Surface surface);
