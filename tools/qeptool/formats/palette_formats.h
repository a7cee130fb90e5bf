#pragma once
// Palettes in the formats people exchange them in. The program's own palette holds 6-bit DAC
// intensities; the text formats and PNG hold 8-bit ones.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/ports.h"
#include "screen/palette.h"

using Rgb8Palette = std::array<std::uint8_t, 768>;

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
  Act,   // 768 bytes of 8-bit red, green, blue
  Gimp,  // .gpl
  Jasc,  // .pal
  Png,   // the palette of an indexed PNG (read only)
};

// A file of exactly 768 bytes with a value above 63 cannot be 6-bit and is taken as 8-bit.
PaletteFormat DetectPaletteFormat(std::span<const std::uint8_t> bytes);
// By the file name's extension: .gpl, .pal, .act, .png, else the raw file.
PaletteFormat OutputPaletteFormat(std::string_view name);

inline constexpr std::size_t PaletteFileBytes = 768;

// The editor's palette file: its first 768 bytes as they are (the display keeps the low six bits
// of each). A shorter file is refused as the editor's read of it fails.
Palette ParseRawPalette(std::span<const std::uint8_t> bytes, const std::string& fileName);

// Entries the file does not list stay black. Errors name the file and the line.
Rgb8Palette ParseGimpPalette(std::string_view text, std::string_view fileName);
Rgb8Palette ParseJascPalette(std::string_view text, std::string_view fileName);
// The name is made one line of UTF-8, as GIMP reads the "Name:" line: control characters become
// blanks and bytes that are not UTF-8 become '?'.
std::string FormatGimpPalette(const Palette& palette, std::string_view paletteName);
std::string GimpPaletteName(std::string_view name);
std::string FormatJascPalette(const Palette& palette);
