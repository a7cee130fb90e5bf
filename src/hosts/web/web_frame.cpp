#include "web_frame.h"

#include <algorithm>
#include <cstddef>

namespace {

// The bytes R, G, B, A of each entry as one little-endian word.
constexpr PixelLayout CanvasLayout{0, 8, 16, 0xFF000000u};

PixelRect Union(PixelRect a, PixelRect b) {
  if (a.width <= 0) return b;
  if (b.width <= 0) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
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
  const std::vector<PixelRect> changed =
      paletteChanged ? std::vector<PixelRect>{{0, 0, PictureWidth_px, PictureHeight_px}}
                     : ChangedAreas(shownDisplay_, display);
  if (changed.empty()) return {};

  if (paletteChanged) colours_ = DacColours(dac, CanvasLayout);
  // The page sends one rectangle a frame.
  PixelRect written;
  for (const PixelRect& area : changed)
    written = Union(written, scaler_.Scale(display, colours_, area, canvas_.data(),
                                           scaler_.output().width));
  shownDisplay_ = display;
  shownDac_ = dac;
  whole_ = false;
  return written;
}
