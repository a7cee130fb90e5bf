/*
 * Converts one palette file into another by way of the program's 6-bit Palette. ReadPalette
 * chooses a reader from the input's content, RunPalette a writer from the output's name. The 8-bit
 * sources pass through NarrowPalette, so a conversion between two 8-bit formats also goes through
 * 6 bits and can change intensities.
 */
#include <filesystem>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "files.h"
#include "palette_formats.h"
#include "png_io.h"
#include "tool_error.h"

namespace {

Palette ReadPalette(const std::string& name) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(name);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  switch (DetectPaletteFormat(bytes)) {
    case PaletteFormat::Gimp:
      return NarrowPalette(ParseGimpPalette(text, name));
    case PaletteFormat::Jasc:
      return NarrowPalette(ParseJascPalette(text, name));
    case PaletteFormat::Png: {
      const PngImage image = DecodePng(bytes, name, 0);
      if (!image.IsIndexed()) throw ToolError{name + " is " + image.Kind() + ", not indexed"};
      // Starts black, so a PNG palette with fewer than 256 entries leaves the rest at 0.
      Rgb8Palette palette{};
      std::copy(image.plte.begin(), image.plte.end(), palette.begin());
      return NarrowPalette(palette);
    }
    case PaletteFormat::Raw:
      break;
  }
  Palette palette{};
  // The editor's own loader fills palette with its 6-bit values, so this path needs no
  // NarrowPalette.
  WithProgramCode(name, FileUse::Read, [&] { LoadPaletteFile(name, palette); });
  return palette;
}

int RunPalette(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, {}, {});
  RequirePositional(arguments, 2, "IN OUT");
  const std::string& input = arguments.positional[0];
  const std::string& output = arguments.positional[1];
  // The output name is judged before the input is read, so a refused format fails without touching
  // either file.
  const PaletteFormat format = OutputPaletteFormat(output);
  if (format == PaletteFormat::Png) throw UsageError("a PNG palette can be read, not written");
  // From here on there are only 6 bits: an 8-bit 100 has become (6300 + 127) / 255 = 25, which a
  // text format widens to 100 | 1 = 101.
  const Palette palette = ReadPalette(input);
  switch (format) {
    case PaletteFormat::Gimp:
      WriteFileText(output,
                    FormatGimpPalette(palette, std::filesystem::path(output).stem().string()));
      break;
    case PaletteFormat::Jasc:
      WriteFileText(output, FormatJascPalette(palette));
      break;
    // The raw file takes the Palette's bytes as they are, with no widening.
    default:
      WriteFileBytes(output, palette);
      break;
  }
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool palette IN OUT

IN is read as a GIMP palette ("GIMP Palette" first), a JASC palette ("JASC-PAL" first), the palette
of an indexed PNG, or else the editor's palette file: its first 768 bytes, 256 entries of 6-bit
red, green, blue. OUT is written as a GIMP palette when it ends in .gpl, a JASC palette when it
ends in .pal, and as the editor's 768-byte palette file otherwise. 8-bit intensities become the
nearest 6-bit ones; a 6-bit intensity c (its low six bits, as the display uses them) becomes
(c << 2) | (c >> 4), so 63 becomes 255. Entries a file does not list are black.

Exit status: 0 written; 1 IN cannot be read or understood, or OUT cannot be written; 2 wrong usage.
)";

}  // namespace

const Command PaletteCommand{
    "palette", "convert a palette between the editor's file, GIMP, JASC and PNG", Help, RunPalette};
