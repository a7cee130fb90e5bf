/*
 * Loads a palette file and brings it to the editor's six-bit form. ReadPalette either takes the
 * bytes as the editor's own file or lets ReadAnyFormat choose a parser from the name and content;
 * the 8-bit formats then go through NarrowPalette.
 */
#include "formats/palette_file.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "cli/files.h"
#include "cli/output.h"
#include "cli/tool_error.h"
#include "formats/palette_formats.h"
#include "formats/png_io.h"

namespace {

// Copies a full palette without checking the length: both callers come here only with exactly
// PaletteFileBytes bytes.
Palette EightBitPalette(std::span<const std::uint8_t> bytes) {
  Rgb8Palette palette{};
  std::copy_n(bytes.begin(), palette.size(), palette.begin());
  return NarrowPalette(palette);
}

Palette ReadAnyFormat(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const bool namedAct = OutputPaletteFormat(name) == PaletteFormat::Act;
  // The name has to be tested before the content: a dark .act file with no value above 63 would be
  // detected as Raw and not narrowed.
  if (namedAct && bytes.size() == PaletteFileBytes) return EightBitPalette(bytes);
  switch (DetectPaletteFormat(bytes)) {
    case PaletteFormat::Gimp:
      return NarrowPalette(ParseGimpPalette(text, name));
    case PaletteFormat::Jasc:
      return NarrowPalette(ParseJascPalette(text, name));
    case PaletteFormat::Png: {
      const PngImage image = DecodePng(bytes, name, 0);
      if (!image.IsIndexed()) throw ToolError{name + " is " + image.Kind() + ", not indexed"};
      // Starts all black, so a PLTE of fewer than 256 colours leaves the remaining entries black.
      Rgb8Palette palette{};
      std::copy(image.plte.begin(), image.plte.end(), palette.begin());
      return NarrowPalette(palette);
    }
    case PaletteFormat::Act:
      // The editor's display would keep the low six bits: a different, garish palette.
      PrintError("warning: " + name +
                 " has values above 63: read as an 8-bit palette (as in an .act file), not cut "
                 "to the editor's six bits");
      return EightBitPalette(bytes);
    case PaletteFormat::Raw:
      break;
  }
  return ParseRawPalette(bytes, name);
}

}  // namespace

Palette ReadPalette(const std::string& name, PaletteFiles files) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(name);
  return files == PaletteFiles::AnyFormat ? ReadAnyFormat(name, bytes)
                                          : ParseRawPalette(bytes, name);
}
