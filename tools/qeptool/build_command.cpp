/*
 * Makes a picture set from a manifest in three stages: parse the manifest, load and check every
 * picture, then fill the shared set tables and save them. ReadPictures returns one picture per
 * manifest entry, in order, so the same index serves both lists. SavePictureSet takes no
 * arguments, so the set's name and tables must be in place before it is called.
 */
#include <filesystem>
#include <string>

#include "arguments.h"
#include "commands.h"
#include "files.h"
#include "manifest.h"
#include "pictures/picture_set.h"
#include "pictures/set_file_format.h"
#include "png_io.h"
#include "tool_error.h"

namespace {

// An absolute name is kept. Otherwise "a.png" in the manifest "art/set.txt" is looked for in
// "art"; a manifest name without a folder leaves the file name unchanged.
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
    // An entry without pixels takes its size from the manifest, and its block ends up as just the
    // two size bytes.
    if (entry.file == NoPixelsFile) {
      picture.width = entry.width;
      picture.height = entry.height;
    } else {
      const std::string file = RelativeTo(manifestName, entry.file);
      std::vector<std::uint8_t> bytes;
      try {
        bytes = ReadFileBytes(file);
      } catch (const ToolError& error) {
        // The error is thrown again with the manifest line in front, giving for instance
        // "set.txt:4: " and then the original message.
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
      // Each side must fit in one byte, as the block stores it that way.
      if (image.width > QepMaxPictureSide || image.height > QepMaxPictureSide) {
        throw ToolError{where + file + " is " + std::to_string(image.width) + " x " +
                        std::to_string(image.height) + ", beyond the largest picture, 255 x 255"};
      }
      picture.width = static_cast<std::uint16_t>(image.width);
      picture.height = static_cast<std::uint16_t>(image.height);
      picture.block = std::move(image.pixels);
    }
    // The block starts with width and height, and the pixels follow: a 16 x 8 picture begins 16,
    // 8. Inserting here, after both branches, gives pictures without pixels the same start.
    picture.block.insert(picture.block.begin(), {static_cast<std::uint8_t>(picture.width),
                                                 static_cast<std::uint8_t>(picture.height)});
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

int RunBuild(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, {"-o"}, {});
  RequirePositional(arguments, 1, "MANIFEST");
  const auto output = arguments.Value("-o");
  // A missing -o and an empty name after it are told apart, so each gets its own message.
  if (!output) throw UsageError("missing -o SET");
  if (output->empty()) throw UsageError("empty file name");
  const std::string& manifestName = arguments.positional[0];
  const std::vector<std::uint8_t> text = ReadFileBytes(manifestName);
  const Manifest manifest =
      ParseManifest({reinterpret_cast<const char*>(text.data()), text.size()}, manifestName);
  // Any problem with a picture is thrown here, before the shared tables are touched or the output
  // is written.
  std::vector<Picture> pictures = ReadPictures(manifest, manifestName);

  ResetPictureSet();
  // The count must be taken before the vector is moved into PictureTable.
  PictureCount = static_cast<std::uint16_t>(pictures.size());
  HeaderExtra = manifest.headerExtra;
  PictureTable = std::move(pictures);
  // Frames are appended, so FrameTable has to be empty here for frame p to land at index p.
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    const ManifestPicture& entry = manifest.pictures[p];
    FrameInfo frame;
    frame.Position = static_cast<std::uint8_t>(p);
    // Each frame starts out showing itself, with its countdown at the full speed value.
    frame.Current = frame.Position;
    frame.Next = entry.next;
    frame.Speed = entry.speed;
    frame.Countdown = entry.speed;
    frame.Loaded = 1;
    frame.Extra = entry.extra;
    FrameTable.push_back(frame);
  }
  PictureSetName = *output;
  WithProgramCode(*output, FileUse::Write, [] { SavePictureSet(); });
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool build MANIFEST -o SET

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

Exit status: 0 written; 1 a problem with the manifest or its pictures, or SET cannot be written;
2 wrong usage.
)";

}  // namespace

// Help and RunBuild are local to the unnamed namespace; this object is what hands them to the rest
// of the tool.
const Command BuildCommand{"build", "make a set from 8-bit indexed PNG files listed in a manifest",
                           Help, RunBuild};
