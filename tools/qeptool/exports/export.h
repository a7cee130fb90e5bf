#pragma once
// What the three forms of the export command share.
#include <cstdint>
#include <vector>

#include "screen/palette.h"

struct ExportColours {
  Palette palette;
  std::uint8_t ink;   // the stage's background
  std::uint8_t face;  // the window's grey, between the pictures of a contact sheet
  std::uint8_t text;  // labels
};

// The interface colours matched against the palette, as the editor matches them at start-up.
ExportColours MatchExportColours(const Palette& palette);

// Pictures wider or taller than 255 cannot be shown as they are stored; refuses them by position.
void RequireDrawable(const std::vector<std::uint16_t>& positions);
