/*
 * Converts one palette file into another, going through a palette of 768 6-bit values whatever the
 * two formats are. RunPalette settles the output format from the output name before it opens the
 * input, so a name that cannot be written ends the command before anything is read. The palette
 * then goes to the one writer that fits the format, and PaletteCommand joins the name, summary,
 * help text and RunPalette.
 */
#include <filesystem>
#include <string>

#include "cli/arguments.h"
#include "cli/files.h"
#include "cli/tool_error.h"
#include "commands/commands.h"
#include "formats/output_names.h"
#include "formats/palette_file.h"
#include "formats/palette_formats.h"

namespace {

// Only the name says what to write, so it is followed; a name of a format that is no palette is
// refused rather than given palette bytes.
PaletteFormat ChooseOutputFormat(const std::string& output) {
  const PaletteFormat format = OutputPaletteFormat(output);
  if (format == PaletteFormat::Png) throw UsageError("a PNG palette can be read, not written");
  const std::string_view named = FormatNamedBy(output);
  // Raw alone does not settle the matter, since a name may get it merely for lacking a known
  // palette ending. FormatNamedBy tells the cases apart: an empty answer or "palette" lets the 768
  // bytes be written, and another answer is quoted in the refusal.
  if (format == PaletteFormat::Raw && !named.empty() && named != "palette") {
    throw UsageError("palette writes .gpl, .pal, .act or the editor's 768-byte file, but " +
                     output + " names a " + std::string(named) + " file");
  }
  return format;
}

int RunPalette(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, {}, {});
  RequirePositional(arguments, 2, "IN OUT");
  const std::string& input = arguments.positional[0];
  const std::string& output = arguments.positional[1];
  const PaletteFormat format = ChooseOutputFormat(output);
  const Palette palette = ReadPalette(input, PaletteFiles::AnyFormat);
  switch (format) {
    case PaletteFormat::Gimp:
      // The palette's title is the file name without folder and extension: "art/fire.gpl" gives
      // "fire".
      WriteFileText(output,
                    FormatGimpPalette(palette, std::filesystem::path(output).stem().string()));
      break;
    case PaletteFormat::Jasc:
      WriteFileText(output, FormatJascPalette(palette));
      break;
    case PaletteFormat::Act:
      // An .act file holds 8-bit intensities, so the 6-bit ones are widened first: 32 becomes 128
      // | 2 = 130.
      WriteFileBytes(output, WidenPalette(palette));
      break;
    // Only Raw is expected here, because ChooseOutputFormat has thrown on Png. The 6-bit values
    // are written unwidened.
    default:
      WriteFileBytes(output, palette);
      break;
  }
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool palette IN OUT

IN is read as a GIMP palette ("GIMP Palette" first), a JASC palette ("JASC-PAL" first), the palette
of an indexed PNG, an 8-bit palette of 768 bytes (named .act, or with a value above 63, which no
6-bit palette has: a warning says so), or else the editor's palette file: its first 768 bytes,
256 entries of 6-bit red, green, blue. OUT is written as a GIMP palette when it ends in .gpl, a
JASC palette when it ends in .pal, an 8-bit 768-byte palette when it ends in .act, and as the
editor's 768-byte palette file otherwise; a name that ends in the extension of an image or set
format is refused. 8-bit intensities become the nearest 6-bit ones; a 6-bit intensity c (its low
six bits, as the display uses them) becomes (c << 2) | (c >> 4), so 63 becomes 255. Entries a file
does not list are black. A GIMP palette is named after OUT, made one line of UTF-8. IN "-" is
standard input, OUT "-" standard output.

Exit status: 0 written; 1 IN cannot be read or understood, or OUT cannot be written; 2 wrong usage.
)";

}  // namespace

const Command PaletteCommand{
    "palette", "convert a palette between the editor's file, GIMP, JASC, .act and PNG", Help, RunPalette};
