#include "web_frame.h"

#include <cstddef>

namespace {

// The bytes R, G, B, A of each entry as one little-endian word.
ArgbColours CanvasColours(const DacTable& dac) {
  ArgbColours colours{};
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    const std::uint32_t red = WidenDacComponent(dac[entry * 3]);
    const std::uint32_t green = WidenDacComponent(dac[entry * 3 + 1]);
    const std::uint32_t blue = WidenDacComponent(dac[entry * 3 + 2]);
    colours[entry] = 0xFF000000u | blue << 16 | green << 8 | red;
  }
  return colours;
}

}  // namespace

void WebFrame::SetOutput(PixelSize output) {
  scaler_.SetOutput(output);
  // Both sides are at least 0 and at most a screen's device pixels.
  canvas_.assign(static_cast<std::size_t>(output.width) * static_cast<std::size_t>(output.height),
                 0xFF000000u);
  whole_ = true;
}

PixelRect WebFrame::Update(const DisplayMemory& display, const DacTable& dac) {
  if (scaler_.output().width <= 0 || scaler_.output().height <= 0) return {};
  const bool paletteChanged = whole_ || dac != shownDac_;
  const PixelRect changed = paletteChanged ? PixelRect{0, 0, PictureWidth_px, PictureHeight_px}
                                           : ChangedArea(shownDisplay_, display);
  if (changed.width <= 0 || changed.height <= 0) return {};

  if (paletteChanged) colours_ = CanvasColours(dac);
  ConvertDisplay(display, colours_, display_.data(), PictureWidth_px * 4);
  const PixelRect written = scaler_.Scale(PicturePixels(display_), changed, canvas_.data(),
                                          scaler_.output().width);
  shownDisplay_ = display;
  shownDac_ = dac;
  whole_ = false;
  return written;
}
