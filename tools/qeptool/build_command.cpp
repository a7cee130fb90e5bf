#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "animation_reader.h"
#include "animation_set.h"
#include "arguments.h"
#include "commands.h"
#include "driver/start_up.h"
#include "files.h"
#include "manifest.h"
#include "pictures/picture_set.h"
#include "pictures/set_file_format.h"
#include "png_io.h"
#include "tool_error.h"

namespace {

std::string RelativeTo(const std::string& manifestName, const std::string& file) {
  const std::filesystem::path path(file);
  if (path.is_absolute()) return file;
  return (std::filesystem::path(manifestName).parent_path() / path).string();
}

// Reads and checks every picture before anything is written.
std::vector<Picture> ReadPictures(const Manifest& manifest, const std::string& manifestName) {
  std::vector<Picture> pictures;
  for (const ManifestPicture& entry : manifest.pictures) {
    const std::string where = manifestName + ":" + std::to_string(entry.line) + ": ";
    Picture picture;
    if (entry.file == NoPixelsFile) {
      picture.width = entry.width;
      picture.height = entry.height;
    } else {
      const std::string file = RelativeTo(manifestName, entry.file);
      std::vector<std::uint8_t> bytes;
      try {
        bytes = ReadFileBytes(file);
      } catch (const ToolError& error) {
        throw ToolError{where + error.message};
      }
      PngImage image;
      try {
        image = DecodePng(bytes, file, QepMaxPictureSide);
      } catch (const ToolError& error) {
        throw ToolError{where + error.message};
      }
      if (!image.IsIndexed8()) {
        throw ToolError{where + file + " is " + image.Kind() + ", not 8-bit indexed"};
      }
      if (image.width > QepMaxPictureSide || image.height > QepMaxPictureSide) {
        throw ToolError{where + file + " is " + std::to_string(image.width) + " x " +
                        std::to_string(image.height) + ", beyond the largest picture, 255 x 255"};
      }
      picture.width = static_cast<std::uint16_t>(image.width);
      picture.height = static_cast<std::uint16_t>(image.height);
      picture.block = std::move(image.pixels);
    }
    picture.block.insert(picture.block.begin(), {static_cast<std::uint8_t>(picture.width),
                                                 static_cast<std::uint8_t>(picture.height)});
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

struct StoredAttributes {
  std::uint8_t next = 0;
  std::uint8_t speed = 0;
  std::uint8_t extra = 0;
};

// Puts the pictures into the program's tables as its loader would and saves them as its SAVE
// does.
void SaveSet(std::vector<Picture> pictures, const std::vector<StoredAttributes>& attributes,
             const std::array<std::uint8_t, 4>& headerExtra, const std::string& output) {
  ResetPictureSet();
  PictureCount = static_cast<std::uint16_t>(pictures.size());
  HeaderExtra = headerExtra;
  PictureTable = std::move(pictures);
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    FrameInfo frame;
    frame.Position = static_cast<std::uint8_t>(p);
    frame.Current = frame.Position;
    frame.Next = attributes[p].next;
    frame.Speed = attributes[p].speed;
    frame.Countdown = attributes[p].speed;
    frame.Loaded = 1;
    frame.Extra = attributes[p].extra;
    FrameTable.push_back(frame);
  }
  PictureSetName = output;
  WithProgramCode(output, FileUse::Write, [] { SavePictureSet(); });
}

void BuildFromManifest(std::span<const std::uint8_t> text, const std::string& manifestName,
                       const std::string& output) {
  const Manifest manifest =
      ParseManifest({reinterpret_cast<const char*>(text.data()), text.size()}, manifestName);
  std::vector<Picture> pictures = ReadPictures(manifest, manifestName);
  std::vector<StoredAttributes> attributes;
  for (const ManifestPicture& entry : manifest.pictures) {
    attributes.push_back({entry.next, entry.speed, entry.extra});
  }
  SaveSet(std::move(pictures), attributes, manifest.headerExtra, output);
}

// One chain through the frames, each picture linking the next and the last back to the first.
// A link is one byte, so a chain can reach positions 0 to 255 only.
constexpr std::size_t MostChainedPictures = 256;

void BuildFromAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                        const std::string& output, const std::optional<std::string>& paletteOut) {
  const Animation animation =
      ReadAnimation(bytes, name, {QepMaxPictureSide, MostChainedPictures});
  AnimationSet set = SetFromAnimation(animation);
  std::vector<StoredAttributes> attributes;
  for (std::size_t p = 0; p < set.pictures.size(); ++p) {
    const bool last = p + 1 == set.pictures.size();
    attributes.push_back({static_cast<std::uint8_t>(last ? 0 : p + 1), set.speeds[p], 0});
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
  if (!paletteOut && set.palette != DefaultPalette) {
    PrintError("note: the set's colours are not all in the default palette; --palette-out PAL "
               "writes the palette to start the editor with");
  }
  SaveSet(std::move(set.pictures), attributes, {}, output);
  if (paletteOut) WriteFileBytes(*paletteOut, set.palette);
}

int RunBuild(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, {"-o", "--palette-out"}, {});
  RequirePositional(arguments, 1, "MANIFEST");
  const auto output = arguments.Value("-o");
  if (!output) throw UsageError("missing -o SET");
  if (output->empty()) throw UsageError("empty file name");
  const auto paletteOut = arguments.Value("--palette-out");
  const std::string& inputName = arguments.positional[0];
  const std::vector<std::uint8_t> input = ReadFileBytes(inputName);
  if (DetectAnimation(input) == AnimationKind::None) {
    if (paletteOut) throw UsageError("--palette-out goes with an animated GIF or PNG");
    BuildFromManifest(input, inputName, *output);
  } else {
    BuildFromAnimation(input, inputName, *output, paletteOut);
  }
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool build MANIFEST -o SET
       qeptool build ANIMATION.gif|ANIMATION.png -o SET [--palette-out PAL]

The input is told by its content: a GIF or a PNG is an animation, anything else a manifest.

The manifest lists one picture a line, in position order:

  FILE next=N speed=S extra=E

FILE is an 8-bit indexed PNG of at most 255 x 255 pixels, relative to the manifest's folder; its
palette indices become the picture's pixels as they are. next, speed and extra are 0 when left out;
next must be 0 (end of chain) or the position of a listed picture. A FILE of "-" with
"width=W height=H", one of them 0, is a picture without pixels. '#' starts a comment; one line
"header-extra=HEX8" gives the header's four extra bytes (default 00000000). The set is written as
QEPv4.

Any problem (a missing file, a PNG that is not 8-bit indexed, a picture wider or taller than 255, a
link beyond the last picture, a malformed line) is reported with the manifest line, and no output
file is written.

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

Exit status: 0 written; 1 a problem with the manifest, its pictures or the animation, or SET
cannot be written; 2 wrong usage.
)";

}  // namespace

const Command BuildCommand{
    "build", "make a set from indexed PNG files listed in a manifest, or from an animation", Help,
    RunBuild};
