#pragma once
// Animated PNG files in memory. libpng writes the PNG itself and compresses every frame; the
// animation chunks (acTL, fcTL, fdAT) are put in between. Readers that do not know them show the
// first frame.
#include <cstdint>
#include <span>
#include <vector>

#include "formats/palette_formats.h"

struct ApngFrame {
  std::vector<std::uint8_t> pixels;  // the whole canvas, one palette index per pixel
  std::uint16_t delay_ms = 0;
};

// Loops forever. Each frame after the first replaces only the rectangle that changed.
std::vector<std::uint8_t> EncodeAnimatedPng(std::uint32_t width, std::uint32_t height,
                                            const Rgb8Palette& palette,
                                            std::span<const ApngFrame> frames, ColourZero zero);
