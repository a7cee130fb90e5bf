#pragma once
// Display memory seen through the DAC, as the 32-bit pixels a window shows, and what changed
// between two frames. Pure arithmetic.
#include <array>
#include <cstdint>
#include <vector>

#include "letterbox.h"
#include "platform/ports.h"
#include "platform/video.h"

// Where red, green and blue sit in a 32-bit pixel whose channels are a byte each, and the bits
// that are always set (an opaque alpha byte; 0 where the fourth byte is padding).
struct PixelLayout {
  int redShift = 16, greenShift = 8, blueShift = 0;
  std::uint32_t opaque = 0xFF000000u;
};

// One pixel for each of the 256 entries; 0xFFRRGGBB in the default layout.
using PixelColours = std::array<std::uint32_t, 256>;
PixelColours DacColours(const DacTable& dac, PixelLayout layout = {});

// The areas that hold every pixel differing between the two, empty when none. Changes closer
// than a few pixels share an area, and areas never overlap; a frame changed in too many places
// comes back as the one rectangle that bounds them all, so the caller sends few rectangles.
std::vector<PixelRect> ChangedAreas(const DisplayMemory& before, const DisplayMemory& after);
