#include "web_frame.h"

#include <cstddef>

#include "hosts/common/display_pixels.h"

PixelRect WebFrame::Update(const DisplayMemory& display, const DacTable& dac) {
  const bool whole = whole_ || dac != shownDac_;
  const PixelRect changed =
      whole ? PixelRect{0, 0, PictureWidth_px, PictureHeight_px} : ChangedArea(shownDisplay_, display);
  if (changed.width <= 0 || changed.height <= 0) return {};

  // Canvas pixels are bytes R, G, B, A.
  std::array<std::array<std::uint8_t, 4>, 256> colours{};
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    colours[entry] = {WidenDacComponent(dac[entry * 3]), WidenDacComponent(dac[entry * 3 + 1]),
                      WidenDacComponent(dac[entry * 3 + 2]), 0xFF};
  }
  // The rectangle lies inside the display, so every index below is 0..63,999 (times 4 for RGBA).
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    const auto rowStart = static_cast<std::size_t>(y * PictureWidth_px);
    for (int x = changed.x; x < changed.x + changed.width; ++x) {
      const std::size_t pixel = rowStart + static_cast<std::size_t>(x);
      const auto& colour = colours[display[pixel]];
      for (std::size_t c = 0; c < 4; ++c) rgba_[pixel * 4 + c] = colour[c];
    }
  }
  shownDisplay_ = display;
  shownDac_ = dac;
  whole_ = false;
  return changed;
}
