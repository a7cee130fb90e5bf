#pragma once
// PNG files in memory, through libpng. Pixel indices pass through unchanged.
#include <cstdint>
#include <optional>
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

// How an indexed PNG holds its pixels: bits a pixel and the palette entries it lists.
struct IndexedPngForm {
  int bitDepth = 8;
  std::size_t paletteEntries = 256;
  bool holdsZero = true;  // whether index 0 is among the pixels, and so its transparency matters
};
// The smallest form for these indices: the palette up to the highest, in as few bits as hold it.
IndexedPngForm SmallestForm(std::span<const std::uint8_t> pixels);

// An indexed PNG of the palette's first entries, as small as the compressor's settings make it;
// with ColourZero::Transparent a tRNS chunk makes index 0 see-through where the form holds it. The form is the smallest
// for the pixels unless given (images that must share one, as an animation's frames do).
std::vector<std::uint8_t> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> pixels,
                                           const Rgb8Palette& palette,
                                           ColourZero zero = ColourZero::Opaque,
                                           std::optional<IndexedPngForm> form = std::nullopt);
