/*
 * Widens the DAC's entries into opaque ARGB colours first, so that converting the display takes
 * one table lookup a pixel.
 */
#include "dac_colours.h"

#include <cstddef>

#include "letterbox.h"

ArgbColours DacColours(const DacTable& dac) {
  ArgbColours colours{};
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    const std::uint32_t red = WidenDacComponent(dac[entry * 3]);
    const std::uint32_t green = WidenDacComponent(dac[entry * 3 + 1]);
    const std::uint32_t blue = WidenDacComponent(dac[entry * 3 + 2]);
    colours[entry] = 0xFF000000u | red << 16 | green << 8 | blue;
  }
  return colours;
}

void ConvertDisplay(const DisplayMemory& display, const ArgbColours& colours, void* pixels,
                    int pitch_bytes) {
  auto* row = static_cast<std::uint8_t*>(pixels);
  const std::uint8_t* source = display.data();
  // Rows advance by the pitch in bytes, which may exceed 320 * 4 = 1280; the display's own rows
  // follow one another without gaps.
  for (int y = 0; y < PictureHeight_px; ++y, row += pitch_bytes) {
    auto* out = reinterpret_cast<std::uint32_t*>(row);
    for (int x = 0; x < PictureWidth_px; ++x) out[x] = colours[*source++];
  }
}
