/*
 * Turns picture 0 of a set into a small indexed PNG. RunThumbnail checks the options and the
 * output name first, then finds the palette, then loads just the first picture into the global
 * PictureTable and tests its size and its pixel data before scaling. The pixels stay palette
 * indices from the record to the PNG, and only the palette is widened to 8 bits.
 */
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/files.h"
#include "cli/tool_error.h"
#include "commands/commands.h"
#include "exports/export.h"
#include "formats/output_names.h"
#include "formats/palette_formats.h"
#include "formats/png_io.h"
#include "pictures/picture_set.h"
#include "screen/palette.h"
#include "sets/set_loading.h"
#include "sets/thumbnail.h"

namespace {

constexpr std::array<std::string_view, 2> ValueOptions = {"-s", "--palette"};
constexpr std::array<std::string_view, 0> FlagOptions = {};
constexpr Options TakenOptions{ValueOptions, FlagOptions};

constexpr unsigned MaxBox = 4096;

// The 768 bytes the editor reads of a palette, of a regular file only.
Palette ReadThumbnailPalette(const std::string& name) {
  return ParseRawPalette(ReadRegularFileStart(name, PaletteFileBytes), name);
}

// The palette the desktop's launcher gives the editor: SET.col beside the set.
Palette ThumbnailPalette(const Arguments& arguments, const std::string& setName) {
  // A palette named on the command line wins, and the file beside the set is then not looked for.
  if (const auto name = arguments.Value("--palette")) return ReadThumbnailPalette(*name);
  // "art/hero.set" leads to "art/hero.col"; a set name without an extension gets .col added.
  const std::string beside = std::filesystem::path(setName).replace_extension(".col").string();
  std::error_code error;
  // The form with an error code does not throw, so a lookup that fails counts as no palette file
  // and the built-in palette is used. A .col that is there but cannot be read is not passed over
  // in this way, as it goes to ReadThumbnailPalette.
  if (!std::filesystem::is_regular_file(beside, error)) return DefaultPalette;
  return ReadThumbnailPalette(beside);
}

// Without -s the box is 128 pixels a side. A given value must lie between 1 and MaxBox, both
// included.
unsigned BoxSize(const std::optional<std::string>& text) {
  if (!text) return 128;
  const std::string message = "-s must be a number from 1 to " + std::to_string(MaxBox);
  unsigned box = 0;
  // ParseNumber is told only the upper limit. Its error is replaced by one that names the whole
  // range, and 0, which it lets through, gets the same message below.
  try {
    box = ParseNumber(*text, MaxBox, "-s");
  } catch (const ToolError&) {
    throw UsageError(message + ", not \"" + *text + "\"");
  }
  if (box == 0) throw UsageError(message + ", not \"0\"");
  return box;
}

int RunThumbnail(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, TakenOptions);
  RequirePositional(arguments, 2, "SET OUT.png");
  // The size and the output name are checked before any file is opened, so wrong usage is reported
  // even when the set is unreadable.
  const unsigned box = BoxSize(arguments.Value("-s"));
  const std::string& name = arguments.positional[0];
  RequireOutputFormat(arguments.positional[1], "PNG", "OUT.png");
  const Palette palette = ThumbnailPalette(arguments, name);

  // File managers run this on every set they show, hostile ones among them: a regular file, of
  // which the header and the first record are all that is read.
  RequireRegularFile(name);
  // After this partial load only entry 0 of the tables may be used.
  const ParsedSet parsed = LoadSet(name, SetReading::FirstPicture);
  ReportProblems(name, parsed);
  // This has to come before the pixel count is worked out: with both sides at most 255 the product
  // is at most 65,025, which the stored 16-bit sizes alone would not ensure.
  RequireDrawable({0});
  const Picture& picture = PictureTable[0];
  // An empty picture gives FitThumbnail no side to scale, so it is refused first.
  if (picture.width == 0 || picture.height == 0) {
    throw ToolError{name + ": picture 0 has no pixels"};
  }
  // A drawable picture's record holds all its pixels, width x height being below 65,536.
  const std::span<const std::uint8_t> pixels = RecordPixels(picture);
  // ResamplePixels is given the picture's width and height along with the pixels, so the span must
  // hold a full width x height of them.
  if (pixels.size() < std::size_t{picture.width} * picture.height) {
    throw ToolError{name + ": picture 0 holds fewer pixels than its size"};
  }
  // A 32 x 20 picture in a box of 128 is enlarged 4 times, to 128 x 80: the height would allow 6,
  // but the width allows only 4.
  const ThumbnailSize size = FitThumbnail(picture.width, picture.height, box);
  WriteFileBytes(arguments.positional[1],
                 EncodeIndexedPng(size.width, size.height,
                                  ResamplePixels(pixels, picture.width, picture.height, size),
                                  WidenPalette(palette), ColourZero::Transparent));
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool thumbnail [-s SIZE] [--palette PAL] SET OUT.png

The set's first picture as an 8-bit indexed PNG that fits in SIZE x SIZE pixels (128 unless
given, at most 4096), for file managers. A smaller picture is enlarged by the largest whole factor
that fits, a larger one reduced to fit; pixels are repeated or left out, never blended. Colour 0
is transparent, as on the editor's stage. The colours come from PAL, else from the palette file
of the set's name with the extension .col beside it (as the desktop launcher opens it), else from
the editor's built-in default palette.

Only the set's header and first record and the palette's first 768 bytes are read, of regular
files only (a folder, FIFO or device is refused at once): a thumbnail costs the same whatever the
set declares or holds.

Exit status: 0 written; 1 the set or palette cannot be read, picture 0 has no pixels or is wider
or taller than 255, or the output cannot be written; 2 wrong usage.
)";

}  // namespace

const Command ThumbnailCommand{"thumbnail",
                               "write the first picture as a small PNG for file managers", Help,
                               RunThumbnail, TakenOptions};
