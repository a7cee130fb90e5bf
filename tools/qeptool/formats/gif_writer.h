#pragma once
// Animated GIF files in memory, as small as the frames allow: each frame after the first holds
// only the rectangle that changed, with unchanged pixels see-through, in the smallest colour table
// that holds it.
#include <cstdint>
#include <vector>

#include "formats/palette_formats.h"

struct GifFrame {
  std::vector<std::uint8_t> pixels;  // the whole canvas, one palette index per pixel
  std::uint16_t delay_cs = 0;
};

// The animation loops forever. With ColourZero::Transparent, index 0 is no colour: those pixels
// show what is behind the image.
std::vector<std::uint8_t> EncodeAnimatedGif(std::uint16_t width, std::uint16_t height,
                                            const Rgb8Palette& palette,
                                            std::vector<GifFrame> frames,
                                            ColourZero zero = ColourZero::Opaque);
