/*
 * Draws picture blocks on the display surface, copies them band by band into canvases that may be
 * taller than the screen, and joins canvases.
 */
#include "sets/canvas.h"

#include <algorithm>

#include "screen/display.h"
#include "screen/image_blocks.h"
#include "screen/primitives.h"

void Canvas::Paste(const Canvas& piece, std::uint32_t x, std::uint32_t y) {
  for (std::uint32_t row = 0; row < piece.height; ++row) {
    const std::uint8_t* from = piece.pixels.data() + std::size_t{row} * piece.width;
    // There is no clipping: the piece must fit wholly inside this canvas at (x, y).
    std::copy(from, from + piece.width, pixels.data() + (std::size_t{y} + row) * width + x);
  }
}

Canvas DrawFrame(const FrameBlockRef& frame, std::uint16_t width, std::uint16_t height,
                 std::int16_t x, std::int16_t y, std::uint8_t background) {
  Canvas canvas(width, height, background);
  const Surface display = DisplaySurface();
  for (int bandTop = 0; bandTop < height; bandTop += ScreenHeight) {
    const int rows = std::min<int>(ScreenHeight, height - bandTop);
    // Clears the previous band, which would otherwise show through transparent pixels.
    FillBar(0, 0, static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(rows - 1),
            background, display);
    // Moving the block up by bandTop brings its next slice onto the display.
    DrawPixelBlock(x, static_cast<std::int16_t>(y - bandTop), frame.block);
    for (int row = 0; row < rows; ++row) {
      const std::uint8_t* from = display.pixels + row * ScreenWidth;
      std::copy(from, from + width, canvas.pixels.data() + std::size_t(bandTop + row) * width);
    }
  }
  return canvas;
}
