#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/files.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/tool_error.h"
#include "commands/commands.h"
#include "formats/animation_reader.h"
#include "formats/listed_files.h"
#include "formats/manifest.h"
#include "formats/output_names.h"
#include "formats/png_io.h"
#include "pictures/set_file_format.h"
#include "sets/animation_set.h"

namespace {

// The most pixel bytes a record holds: its count is 16 bits.
constexpr std::uint32_t MaxStoredPixels = 65535;

struct BuiltPicture {
  std::uint16_t width = 0;  // as the record declares them
  std::uint16_t height = 0;
  std::uint8_t next = 0, speed = 0, extra = 0;
  std::vector<std::uint8_t> pixels;  // the record's pixel bytes
};

// The manifest's pictures are indices of one colour table, the first PNG's.
struct ColourTable {
  std::string file;
  std::vector<std::uint8_t> rgb;
};

// Where the manifest's names may lead, and the manifest's own name.
struct Listing {
  std::string manifestName;
  bool allowOutside = false;
};

// The path of a file the manifest names; its problems are reported at the manifest's line.
std::string ListedPath(const Listing& listing, const std::string& file, const std::string& where) {
  try {
    return ListedFilePath(listing.manifestName, file, listing.allowOutside);
  } catch (const ToolError& error) {
    throw ToolError{where + error.message};
  }
}

// A file the manifest names; its problems are reported at the manifest's line.
std::vector<std::uint8_t> ReadListedFile(const std::string& file, const std::string& where) {
  try {
    return ReadFileBytes(file);
  } catch (const ToolError& error) {
    throw ToolError{where + error.message};
  }
}

// Appended piece by piece: the chain of temporaries draws a false -Wrestrict from GCC 12 in
// Release builds.
std::string ColourText(const std::vector<std::uint8_t>& rgb, std::size_t index) {
  std::string text = "(";
  text += std::to_string(rgb[index * 3]);
  text += ", ";
  text += std::to_string(rgb[index * 3 + 1]);
  text += ", ";
  text += std::to_string(rgb[index * 3 + 2]);
  text += ")";
  return text;
}

// Each index becomes the reference's: the same index where both tables give it the same colour,
// else the first reference entry of exactly that colour. A colour the reference lacks is refused,
// as a nearest match would silently change the picture.
void RemapOnto(const ColourTable& reference, PngImage& image, const std::string& file,
               const std::string& where) {
  const std::size_t own = image.plte.size() / 3;
  const std::size_t known = reference.rgb.size() / 3;
  const auto same = [&](std::size_t ref, std::size_t index) {
    return std::equal(image.plte.begin() + static_cast<std::ptrdiff_t>(index * 3),
                      image.plte.begin() + static_cast<std::ptrdiff_t>(index * 3 + 3),
                      reference.rgb.begin() + static_cast<std::ptrdiff_t>(ref * 3));
  };
  std::array<int, 256> map{};
  map.fill(-1);
  for (std::uint8_t& pixel : image.pixels) {
    int& target = map[pixel];
    if (target < 0) {
      if (pixel >= own) {
        throw ToolError{where + file + ": a pixel has colour " + std::to_string(pixel) +
                        ", beyond its " + std::to_string(own) + "-entry colour table"};
      }
      std::size_t ref = pixel;
      if (ref >= known || !same(ref, pixel)) {
        ref = 0;
        while (ref < known && !same(ref, pixel)) ++ref;
      }
      if (ref == known) {
        throw ToolError{where + file + ": colour " + std::to_string(pixel) + " " +
                        ColourText(image.plte, pixel) + " is not in the colour table of " +
                        reference.file + ", the manifest's first PNG"};
      }
      target = static_cast<int>(ref);  // below 256: reference tables come from PLTE chunks
    }
    pixel = static_cast<std::uint8_t>(target);
  }
}

void WarnOfWideSides(const BuiltPicture& picture, std::size_t position, const std::string& where) {
  for (const auto& [side, value] :
       {std::pair{"width", picture.width}, std::pair{"height", picture.height}}) {
    if (value > QepMaxPictureSide) {
      PrintError(where + "warning: picture " + std::to_string(position) + ": " + side + " " +
                 std::to_string(value) + " above 255: the editor draws it from its " + side +
                 " mod 256");
    }
  }
}

BuiltPicture ReadPicture(const ManifestPicture& entry, const Listing& listing,
                         std::optional<ColourTable>& reference) {
  const std::string where = listing.manifestName + ":" + std::to_string(entry.line) + ": ";
  BuiltPicture picture{entry.width, entry.height, entry.next, entry.speed, entry.extra, {}};
  if (entry.file == NoPixelsFile) return picture;

  const std::string file = ListedPath(listing, entry.file, where);
  const std::vector<std::uint8_t> bytes = ReadListedFile(file, where);
  PngImage image;
  try {
    image = DecodePng(bytes, file, MaxStoredPixels);
  } catch (const ToolError& error) {
    throw ToolError{where + error.message};
  }
  if (!image.IsIndexed()) throw ToolError{where + file + " is " + image.Kind() + ", not indexed"};
  const std::uint64_t count = std::uint64_t{image.width} * image.height;
  if (entry.sizeGiven) {
    const std::uint16_t stored = QepPixelCount(entry.width, entry.height);
    if (count != stored) {
      throw ToolError{where + file + " holds " + std::to_string(count) + " pixels, not the " +
                      std::to_string(stored) + " that width=" + std::to_string(entry.width) +
                      " height=" + std::to_string(entry.height) + " stores"};
    }
  } else {
    if (count > MaxStoredPixels) {
      throw ToolError{where + file + " is " + std::to_string(image.width) + " x " +
                      std::to_string(image.height) + ", more than the " +
                      std::to_string(MaxStoredPixels) + " pixels a picture holds"};
    }
    picture.width = static_cast<std::uint16_t>(image.width);  // both below 65536 by the count
    picture.height = static_cast<std::uint16_t>(image.height);
  }
  if (!reference) {
    reference = ColourTable{file, image.plte};
  } else {
    RemapOnto(*reference, image, file, where);
  }
  picture.pixels = std::move(image.pixels);
  return picture;
}

std::vector<std::uint8_t> SetFileBytes(const Manifest& manifest,
                                       const std::vector<BuiltPicture>& pictures,
                                       std::span<const std::uint8_t> trailing) {
  std::vector<std::uint8_t> bytes(manifest.magic.begin(), manifest.magic.end());
  const auto word = [&](std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  word(static_cast<std::uint16_t>(pictures.size()));  // at most 65535: the manifest checks it
  bytes.insert(bytes.end(), manifest.headerExtra.begin(), manifest.headerExtra.end());
  for (const BuiltPicture& picture : pictures) {
    word(picture.width);
    word(picture.height);
    bytes.insert(bytes.end(), {picture.next, picture.speed, picture.extra});
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
  }
  bytes.insert(bytes.end(), trailing.begin(), trailing.end());
  return bytes;
}

// The set a manifest describes, every picture read and checked before anything is written.
std::vector<std::uint8_t> BuildFromManifest(const Listing& listing,
                                            std::span<const std::uint8_t> text) {
  const std::string& manifestName = listing.manifestName;
  const Manifest manifest =
      ParseManifest({reinterpret_cast<const char*>(text.data()), text.size()}, manifestName);
  for (const std::string& warning : manifest.warnings) PrintError(warning);

  std::vector<BuiltPicture> pictures;
  std::optional<ColourTable> reference;
  Progress progress("build", "pictures", manifest.pictures.size());
  for (const ManifestPicture& entry : manifest.pictures) {
    pictures.push_back(ReadPicture(entry, listing, reference));
    WarnOfWideSides(pictures.back(), pictures.size() - 1,
                    manifestName + ":" + std::to_string(entry.line) + ": ");
    progress.Step(pictures.size());
  }
  std::vector<std::uint8_t> trailing;
  if (!manifest.trailingFile.empty()) {
    const std::string where = manifestName + ":" + std::to_string(manifest.trailingLine) + ": ";
    trailing = ReadListedFile(ListedPath(listing, manifest.trailingFile, where), where);
  }
  return SetFileBytes(manifest, pictures, trailing);
}

// One chain through the frames, each picture linking the next and the last back to the first.
// A link is one byte, so a chain can reach positions 0 to 255 only.
constexpr std::size_t MostChainedPictures = 256;

// The set an animation makes, and its palette.
std::vector<std::uint8_t> BuildFromAnimation(const std::string& name,
                                             std::span<const std::uint8_t> bytes,
                                             Palette& palette) {
  const Animation animation =
      ReadAnimation(bytes, name, {QepMaxPictureSide, MostChainedPictures});
  AnimationSet set = SetFromAnimation(animation);
  std::vector<BuiltPicture> pictures;
  for (std::size_t p = 0; p < set.pictures.size(); ++p) {
    const bool last = p + 1 == set.pictures.size();
    pictures.push_back({set.width, set.height, static_cast<std::uint8_t>(last ? 0 : p + 1),
                        set.speeds[p], 0, std::move(set.pictures[p])});
  }
  if (set.pixelsChanged > 0) {
    PrintError("warning: " + name + " has " + std::to_string(set.colours) +
               " colours, more than a palette holds beside colour 0; " +
               std::to_string(set.pixelsChanged) + " pixels took the nearest colour kept");
  }
  const auto [slowest, fastest] = std::minmax_element(set.speeds.begin(), set.speeds.end());
  if (*fastest - *slowest > 1) {
    PrintError("note: the frames last from " + std::to_string(*slowest + 1) + " to " +
               std::to_string(*fastest + 1) +
               " ticks; each picture keeps its own speed, but the editor plays a whole chain at "
               "the speed of the picture selected");
  }
  palette = set.palette;
  return SetFileBytes(Manifest{}, pictures, {});
}

int RunBuild(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, {"-o", "--palette-out"}, {"--allow-outside"});
  RequirePositional(arguments, 1, "MANIFEST");
  const auto output = arguments.Value("-o");
  if (!output) throw UsageError("missing -o SET");
  if (output->empty()) throw UsageError("empty file name");
  RequireOutputFormat(*output, "QEP set", "build");
  const auto paletteOut = arguments.Value("--palette-out");
  const std::string& inputName = arguments.positional[0];
  // The input is told by its content: an animation by its signature, else a manifest.
  const std::vector<std::uint8_t> input = ReadFileBytes(inputName);
  const bool animation = DetectAnimation(input) != AnimationKind::None;
  if (paletteOut && !animation) throw UsageError("--palette-out goes with an animated GIF or PNG");
  Palette palette{};
  const std::vector<std::uint8_t> set = animation ? BuildFromAnimation(inputName, input, palette)
                                                  : BuildFromManifest(
                                                        {inputName, arguments.Has("--allow-outside")},
                                                        input);
  if (animation && !paletteOut && palette != DefaultPalette) {
    PrintError("note: the set's colours are not all in the default palette; --palette-out PAL "
               "writes the palette to start the editor with");
  }
  {
    const SetWriterLock lock(*output);
    WriteFileBytes(*output, set);
  }
  if (paletteOut) WriteFileBytes(*paletteOut, palette);
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool build MANIFEST -o SET [--allow-outside]
       qeptool build ANIMATION.gif|ANIMATION.png -o SET [--palette-out PAL]

The input is told by its content: a GIF or a PNG is an animation, anything else a manifest.

The manifest lists one picture a line, in position order:

  FILE next=N speed=S extra=E

FILE is an indexed PNG (1, 2, 4 or 8 bits a pixel) of at most 65,535 pixels, relative to the
manifest's folder; a name with blanks, '#', '"' or '\' stands in double quotes, with '\' before a
'"' or '\' in it. Its palette indices become the picture's pixels. The pictures are indices of one
colour table, the first PNG's: a PNG whose table differs is remapped onto it by exact colour, and
refused, with the colour named, where a colour it uses is not in the first PNG's table.

next, speed and extra are 0 when left out. A link beyond the last picture, or a side above 255, is
built with a warning, as "qeptool check" warns of it. A FILE of "-" with "width=W height=H" is a
picture without pixel bytes (W x H counted in 16 bits is 0). A PNG with "width=W height=H" holds
the pixel bytes of a picture that declares W x H but whose pixel count wrapped (W x H modulo
65,536 of them, in order). '#' starts a comment. Set-wide lines, each at most once:

  header-extra=HEX8    the header's four extra bytes in file order (default 00000000)
  magic=QEPv3          the magic to write (default QEPv4)
  trailing= FILE       bytes to write after the last record

"qeptool export --png" writes such a manifest, and build gives back the set byte for byte.
Every FILE (pictures and trailing=) is a relative name inside the manifest's folder: an absolute
name, one with "..", or one that leads outside the folder through a symbolic link is refused with
its line, unless --allow-outside is given (for a manifest of your own); a folder, a FIFO or a
device is refused always. A manifest that came with a download cannot copy your other files into
a set you then share.

MANIFEST "-" is standard input (its FILEs then relative to the current folder), SET "-" standard
output. Any problem (a missing file, a PNG that is not indexed, a colour that has no match, a
malformed line) is reported with the manifest line, and no output file is written.

An existing SET is replaced as the editor saves, after waiting (5 seconds at most) for an editor
or another qeptool writing it.

From an animated GIF or PNG (a still PNG is one frame), each frame becomes a picture of the
canvas's size as a viewer shows it, composited with the frames before as the file says; pixels
left transparent become colour 0. The pictures form one chain from picture 0, and each one's
speed comes from its frame's delay: its frame ends on the tick (70.086 a second) nearest to the
frame's end time, as far as speeds 0 to 255 allow. The colours go into one palette, entry 0
kept for transparency: colours of the editor's default palette keep their entries, the others
take free ones. With more than 255 colours the most used are kept and the others drawn in the
nearest of them, with a warning that says how many pixels changed.
--palette-out PAL  writes that palette as the editor's 768-byte file, for "qepedit SET PAL".
A canvas wider or taller than 255, or more than 256 frames (the most one chain can link), is
refused.

Exit status: 0 written; 1 a problem with the manifest, its pictures or the animation, SET stayed
in use, or SET cannot be written; 2 wrong usage.
)";

}  // namespace

const Command BuildCommand{
    "build", "make a set from indexed PNG files listed in a manifest, or from an animation", Help,
    RunBuild};
