#pragma once
// Pictures drawn the way the editor's stage draws them, onto canvases of their own size.
#include <cstdint>
#include <vector>

#include "pictures/sequencer.h"

struct Canvas {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // rows top first

  Canvas(std::uint32_t w, std::uint32_t h, std::uint8_t fill)
      : width(w), height(h), pixels(std::size_t{w} * h, fill) {}
  void Paste(const Canvas& piece, std::uint32_t x, std::uint32_t y);
};

// Draws the frame with DrawPixelBlock (colour 0 transparent) over the background, its top-left
// corner at (x, y) of a canvas at most 320 pixels wide. The display is the drawing board, used
// in bands of its height.
Canvas DrawFrame(const FrameBlockRef& frame, std::uint16_t width, std::uint16_t height,
                 std::int16_t x, std::int16_t y, std::uint8_t background);
