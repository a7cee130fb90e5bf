/*
 * Exports a set as an animated chain, a folder of pictures or a contact sheet, exactly one per
 * run. Option combinations are settled before any file is read, so wrong usage is reported without
 * touching the input. Then the palette is read, the set is loaded, its problems are reported, the
 * palette is matched to export colours, and one exporter runs. The chain and sheet exporters are
 * not handed the set: they depend on the picture tables shared across the program, so loading must
 * come first. The folder exporter gets the parsed set itself.
 */
#include <string>

#include "cli/arguments.h"
#include "cli/files.h"
#include "cli/tool_error.h"
#include "commands/commands.h"
#include "exports/chain_export.h"
#include "exports/contact_sheet.h"
#include "exports/png_export.h"
#include "formats/output_names.h"
#include "formats/palette_file.h"
#include "formats/palette_formats.h"
#include "pictures/picture_set.h"
#include "pictures/set_codec.h"
#include "sets/set_loading.h"
#include "widgets/bevels.h"

namespace {

// Without --palette no file is read and the built-in palette is used. A named file is read in the
// EditorsOwn mode, which limits what kinds of palette file are accepted here.
Palette ChoosePalette(const Arguments& arguments) {
  const auto name = arguments.Value("--palette");
  return name ? ReadPalette(*name, PaletteFiles::EditorsOwn) : DefaultPalette;
}

int RunExport(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(
      words, {"--from", "--palette", "-o", "--png", "--sheet"}, {"--transparent", "--exact"});
  RequirePositional(arguments, 1, "SET");
  const auto gif = arguments.Value("-o");
  const auto folder = arguments.Value("--png");
  const auto sheet = arguments.Value("--sheet");
  // Each has_value() adds 0 or 1, so the sum counts the outputs asked for. None gives 0 and -o
  // with --sheet gives 2, and both are refused. The branches below rely on this when they
  // dereference an output name.
  if (gif.has_value() + folder.has_value() + sheet.has_value() != 1) {
    throw UsageError("give one of -o OUT.gif, --png DIR, --sheet OUT.png");
  }
  const auto from = arguments.Value("--from");
  // A start picture matters only to a chain, since the folder and the sheet cover the pictures as
  // a whole.
  if (from && !gif) throw UsageError("--from goes with -o OUT.gif");
  // -o writes the animation its name asks for: an animated PNG, or else a GIF.
  ChainExport how;
  if (gif && FormatNamedBy(*gif) == "PNG") {
    how.format = ChainFormat::Apng;
  } else if (gif) {
    RequireOutputFormat(*gif, "GIF", "-o");
  }
  if (arguments.Has("--transparent")) {
    if (!gif) throw UsageError("--transparent goes with -o OUT.gif or -o OUT.png");
    how.zero = ColourZero::Transparent;
  }
  if (arguments.Has("--exact")) {
    // This test needs the format chosen above, so it must stay after that choice: with -o OUT.png
    // the format is already Apng and --exact is refused.
    if (!gif || how.format != ChainFormat::Gif) throw UsageError("--exact goes with -o OUT.gif");
    how.exact = true;
  }
  if (sheet) RequireOutputFormat(*sheet, "PNG", "--sheet");
  if (folder && *folder == StandardStreamName) {
    throw UsageError("--png writes a folder of files, not standard output");
  }
  const Palette palette = ChoosePalette(arguments);

  const std::string& name = arguments.positional[0];
  // The folder export asks for a Whole reading because its manifest and trailing bytes must let
  // the set be rebuilt byte for byte. The other two outputs need only what the Records reading
  // gives.
  const ParsedSet parsed = LoadSet(name, folder ? SetReading::Whole : SetReading::Records);
  ReportProblems(name, parsed);
  const ExportColours colours = MatchExportColours(palette);
  if (gif) {
    // The limit depends on the loaded picture count, so --from cannot be checked with the other
    // options above: for a set of 12 pictures the limit passed is 11. Without --from the chain
    // starts at picture 0.
    const unsigned position = from ? ParseNumber(*from, PictureCount - 1u, "--from") : 0;
    ExportChain(static_cast<std::uint16_t>(position), colours, how, *gif);
  } else if (folder) {
    ExportPictures(colours, *folder, parsed.set);
  } else {
    // Only --sheet can be left here, because exactly one output was given and the other two were
    // tested first.
    ExportContactSheet(colours, *sheet);
  }
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool export SET [--from N] [--palette PAL]
                      [--transparent] [--exact] -o OUT.gif
       qeptool export SET [--from N] [--palette PAL] [--transparent] -o OUT.png
       qeptool export SET [--palette PAL] --png DIR
       qeptool export SET [--palette PAL] --sheet OUT.png

-o OUT.gif    the chain the editor plays while picture N (default 0) is selected, as an animated
              GIF that loops forever. Each frame is drawn as the editor's stage draws it: the
              picture's bottom-right pixel on the canvas's bottom-right corner, colour 0
              transparent over the stage's background colour, on a canvas just large enough for
              every picture of the chain. Frame delays come from the ticks (70.086 a second) in
              hundredths of a second, each rounding error carried into the next frame so that a
              whole turn of the GIF lasts as long as in the editor. Browsers and most viewers
              show a frame of less than 2 hundredths for 10, so such a frame is merged into the
              next one, which takes over its time. A chain that returns to N is written as its
              cycle from N; one that ends in a cycle elsewhere is written from N through one turn
              of that cycle, and the animation repeats all of it.
-o OUT.png    the same as an animated PNG (also for a name ending in .apng), with delays in
              milliseconds and no frame merged. Viewers that do not know animated PNGs show the
              first frame.
--transparent with -o: colour 0 and the canvas around the pictures stay transparent instead of
              showing the stage's background.
--exact       with -o OUT.gif: keep every frame, even those that players will slow down.
--png DIR     every picture as an 8-bit indexed PNG, DIR/NNNN.png (NNNN its position), with its
              palette indices as stored and index 0 transparent, and DIR/manifest.txt from
              which "qeptool build" gives back the set byte for byte (its magic, and in
              DIR/trailing.bin any bytes after the last record, included). Pictures without pixel
              bytes appear only in the manifest; one whose pixel count wrapped (width x height
              above 65,535) is a PNG of its stored bytes in one row, its declared size in the
              manifest.
--sheet OUT.png
              one indexed PNG showing every picture with its position, transparent behind the
              pictures and through their colour 0.
--palette PAL the palette file (the first 768 bytes, 6-bit red, green, blue) to use, as the editor
              loads it; without it, the editor's built-in default palette.

SET "-" is standard input, OUT "-" standard output. An output name whose extension names another
format (OUT.jpg for -o, OUT.gif for --sheet) is refused. Except with --png, pictures wider or
taller than 255 cannot be exported. Every file is written whole or not at all, and all of them are
flushed to the disk together once written.

Exit status: 0 written; 1 the set or palette cannot be read, or an output cannot be written;
2 wrong usage.
)";

}  // namespace

// A const object at namespace scope is local to its source file unless declared extern first. The
// declaration in commands.h makes this one visible to the rest of the program, so that include
// must stay.
const Command ExportCommand{"export",
                            "write a chain as an animated GIF or PNG, or the pictures as PNG files",
                            Help, RunExport};
