#pragma once
// Animated GIF files in memory, through giflib.
#include <cstdint>
#include <span>
#include <vector>

#include "palette_formats.h"

struct GifFrame {
  std::vector<std::uint8_t> pixels;  // the whole canvas, one palette index per pixel
  std::uint16_t delay_cs = 0;
};

// Every frame covers the whole canvas; the animation loops forever.
std::vector<std::uint8_t> EncodeAnimatedGif(std::uint16_t width, std::uint16_t height,
                                            const Rgb8Palette& palette,
                                            std::span<const GifFrame> frames);
