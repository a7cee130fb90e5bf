#pragma once
// Palettes in the formats people exchange them in. The program's own palette holds 6-bit DAC
// intensities; the text formats and PNG hold 8-bit ones.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "screen/palette.h"

using Rgb8Palette = std::array<std::uint8_t, 768>;

// The DAC keeps the low six bits of a component; those are widened so that 63 becomes 255.
constexpr std::uint8_t SixBitTo8(std::uint8_t component) {
  const auto c = static_cast<std::uint8_t>(component & 0x3F);
  return static_cast<std::uint8_t>(c << 2 | c >> 4);
}

// The nearest 6-bit intensity.
constexpr std::uint8_t EightBitTo6(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 63 + 127) / 255);
}

// How an image file shows colour 0: as its palette entry, or see-through as the editor draws a
// picture.
enum class ColourZero { Opaque, Transparent };

Rgb8Palette WidenPalette(const Palette& palette);
Palette NarrowPalette(const Rgb8Palette& palette);

enum class PaletteFormat {
  Raw,   // the editor's palette file: 768 bytes of 6-bit red, green, blue
  Gimp,  // .gpl
  Jasc,  // .pal
  Png,   // the palette of an indexed PNG (read only)
};

PaletteFormat DetectPaletteFormat(std::span<const std::uint8_t> bytes);
// By the file name's extension: .gpl, .pal, else the raw file.
PaletteFormat OutputPaletteFormat(std::string_view name);

// Entries the file does not list stay black. Errors name the file and the line.
Rgb8Palette ParseGimpPalette(std::string_view text, std::string_view fileName);
Rgb8Palette ParseJascPalette(std::string_view text, std::string_view fileName);
std::string FormatGimpPalette(const Palette& palette, std::string_view paletteName);
std::string FormatJascPalette(const Palette& palette);
