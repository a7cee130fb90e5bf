/*
 * Writes a set's first picture as a small indexed PNG. The arguments are checked and the palette
 * is read before the set is loaded into the program's tables, from which picture 0 is then taken.
 * Its size and pixels are tested before FitThumbnail and ResamplePixels, which rely on both. The
 * file is written last, so a failure in any earlier step leaves the output untouched.
 */
#include <filesystem>
#include <optional>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "export.h"
#include "files.h"
#include "output_names.h"
#include "palette_formats.h"
#include "pictures/picture_set.h"
#include "png_io.h"
#include "screen/palette.h"
#include "set_loading.h"
#include "thumbnail.h"
#include "tool_error.h"

namespace {

// Bounds the memory as well: the largest thumbnail has 4096 x 4096 pixels of one byte, 16 MiB
// before encoding.
constexpr unsigned MaxBox = 4096;

// The palette the desktop's launcher gives the editor: SET.col beside the set.
Palette ThumbnailPalette(const Arguments& arguments, const std::string& setName) {
  if (const auto name = arguments.Value("--palette")) return ReadPalette(*name);
  const std::string beside = std::filesystem::path(setName).replace_extension(".col").string();
  std::error_code error;
  // With an error code given, a failed lookup does not throw but counts as no palette file, and
  // the default palette is used.
  if (std::filesystem::is_regular_file(beside, error)) return ReadPalette(beside);
  return DefaultPalette;
}

// A ToolError from ParseNumber is turned into a usage error that states the whole range. Zero
// needs its own test because ParseNumber is given only the upper limit.
unsigned BoxSize(const std::optional<std::string>& text) {
  if (!text) return 128;
  const std::string message = "-s must be a number from 1 to " + std::to_string(MaxBox);
  unsigned box = 0;
  try {
    box = ParseNumber(*text, MaxBox, "-s");
  } catch (const ToolError&) {
    throw UsageError(message + ", not \"" + *text + "\"");
  }
  if (box == 0) throw UsageError(message + ", not \"0\"");
  return box;
}

int RunThumbnail(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, {"-s", "--palette"}, {});
  RequirePositional(arguments, 2, "SET OUT.png");
  const unsigned box = BoxSize(arguments.Value("-s"));
  const std::string& name = arguments.positional[0];
  RequireOutputFormat(arguments.positional[1], "PNG", "OUT.png");
  const Palette palette = ThumbnailPalette(arguments, name);

  // A set with tolerated problems, such as a broken link, is reported on standard error and still
  // gets its thumbnail.
  ReportProblems(name, LoadSet(name));
  RequireDrawable({0});
  const Picture& picture = PictureTable[0];
  // Has to come before FitThumbnail, which would divide by 0 for a 0 x 0 picture.
  if (picture.width == 0 || picture.height == 0) {
    throw ToolError{name + ": picture 0 has no pixels"};
  }
  // A drawable picture's record holds all its pixels, width x height being below 65,536.
  const std::span<const std::uint8_t> pixels = RecordPixels(picture);
  // ResamplePixels indexes the span without checking bounds, so it must hold width x height
  // pixels.
  if (pixels.size() < std::size_t{picture.width} * picture.height) {
    throw ToolError{name + ": picture 0 holds fewer pixels than its size"};
  }
  const ThumbnailSize size = FitThumbnail(picture.width, picture.height, box);
  WriteFileBytes(arguments.positional[1],
                 EncodeIndexedPng(size.width, size.height,
                                  ResamplePixels(pixels, picture.width, picture.height, size),
                                  WidenPalette(palette), ColourZero::Transparent));
  return ExitOk;
}

// The 128 and 4096 in this text repeat the default in BoxSize and MaxBox, and have to change with
// them.
constexpr std::string_view Help = R"(usage: qeptool thumbnail [-s SIZE] [--palette PAL] SET OUT.png

The set's first picture as an 8-bit indexed PNG that fits in SIZE x SIZE pixels (128 unless
given, at most 4096), for file managers. A smaller picture is enlarged by the largest whole factor
that fits, a larger one reduced to fit; pixels are repeated or left out, never blended. Colour 0
is transparent, as on the editor's stage. The colours come from PAL, else from the palette file
of the set's name with the extension .col beside it (as the desktop launcher opens it), else from
the editor's built-in default palette.

Exit status: 0 written; 1 the set or palette cannot be read, picture 0 has no pixels or is wider
or taller than 255, or the output cannot be written; 2 wrong usage.
)";

}  // namespace

// The enlarging factor is whole, so the result may stay below the box: 100 x 60 in 128 keeps its
// size. When reducing, the longer side becomes exactly box.
ThumbnailSize FitThumbnail(std::uint32_t width, std::uint32_t height, std::uint32_t box) {
  const std::uint32_t side = std::max(width, height);
  if (side <= box) {
    const std::uint32_t factor = box / side;
    return {width * factor, height * factor};
  }
  const auto fit = [&](std::uint32_t length) {
    const auto fitted = static_cast<std::uint32_t>(std::uint64_t{length} * box / side);
    // Very thin pictures need this: 255 x 1 in a box of 128 would otherwise get a height of 128 /
    // 255 = 0.
    return std::max<std::uint32_t>(1, fitted);
  };
  return {fit(width), fit(height)};
}

// Each output pixel copies one source pixel, found by scaling its position and rounding down. Five
// columns reduced to 2 are read at 0 and 2. Copying keeps palette indices valid, where a mean of
// two could name an unrelated colour.
std::vector<std::uint8_t> ResamplePixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                         std::uint32_t height, ThumbnailSize size) {
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{size.width} * size.height);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    // Both quotients are below the picture's sides, which fit in 32 bits.
    const auto row = static_cast<std::uint32_t>(std::uint64_t{y} * height / size.height);
    for (std::uint32_t x = 0; x < size.width; ++x) {
      const auto column = static_cast<std::uint32_t>(std::uint64_t{x} * width / size.width);
      out.push_back(pixels[std::size_t{row} * width + column]);
    }
  }
  return out;
}

const Command ThumbnailCommand{"thumbnail",
                               "write the first picture as a small PNG for file managers", Help,
                               RunThumbnail};
