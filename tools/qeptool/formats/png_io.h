#pragma once
// PNG files in memory, through libpng. Pixel indices pass through unchanged.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/palette_formats.h"

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colorType = 0;                 // libpng's PNG_COLOR_TYPE_*
  std::vector<std::uint8_t> plte;    // the PLTE chunk: red, green, blue per entry
  std::vector<std::uint8_t> pixels;  // one index per pixel, rows top first; indexed images only

  bool IsIndexed() const;
  std::string Kind() const;  // "8-bit indexed", "RGB with alpha, 8 bits per sample", ...
};

// Throws ToolError naming `name` when the bytes are not a readable PNG. The pixels are read only
// for an indexed image (1, 2, 4 or 8 bits a pixel, each pixel's index in a byte of its own) of at
// most maxPixels pixels.
PngImage DecodePng(std::span<const std::uint8_t> bytes, const std::string& name,
                   std::uint64_t maxPixels);

// An 8-bit indexed PNG with a 256-entry palette; with ColourZero::Transparent a tRNS chunk
// makes index 0 see-through.
std::vector<std::uint8_t> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> pixels,
                                           const Rgb8Palette& palette,
                                           ColourZero zero = ColourZero::Opaque);
