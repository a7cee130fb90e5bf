#include "display_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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
  for (int y = 0; y < PictureHeight_px; ++y, row += pitch_bytes) {
    auto* out = reinterpret_cast<std::uint32_t*>(row);
    for (int x = 0; x < PictureWidth_px; ++x) out[x] = colours[*source++];
  }
}

PixelRect ChangedArea(const DisplayMemory& before, const DisplayMemory& after) {
  const auto rowDiffers = [&](int y) {
    return std::memcmp(before.data() + y * PictureWidth_px, after.data() + y * PictureWidth_px,
                       PictureWidth_px) != 0;
  };
  int top = 0, bottom = PictureHeight_px - 1;
  while (top < PictureHeight_px && !rowDiffers(top)) ++top;
  if (top == PictureHeight_px) return {};
  while (!rowDiffers(bottom)) --bottom;
  int left = PictureWidth_px - 1, right = 0;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* was = before.data() + y * PictureWidth_px;
    const std::uint8_t* is = after.data() + y * PictureWidth_px;
    for (int x = 0; x < left; ++x)
      if (was[x] != is[x]) left = x;
    for (int x = PictureWidth_px - 1; x > right; --x)
      if (was[x] != is[x]) right = x;
  }
  return {left, top, right - left + 1, bottom - top + 1};
}
