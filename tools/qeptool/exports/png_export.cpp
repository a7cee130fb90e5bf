#include "exports/png_export.h"

#include <cstdio>
#include <filesystem>

#include "cli/files.h"
#include "cli/progress.h"
#include "cli/tool_error.h"
#include "formats/manifest.h"
#include "formats/png_io.h"
#include "pictures/picture_set.h"
#include "pictures/set_codec.h"

namespace {

constexpr std::string_view TrailingFileName = "trailing.bin";

std::string PictureFileName(std::uint16_t position) {
  char name[16];
  std::snprintf(name, sizeof name, "%04u.png", position);
  return name;
}

}  // namespace

void ExportPictures(const ExportColours& colours, const std::string& folder, const SetModel& set) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw ToolError{"cannot create " + folder + ": " + error.message()};

  const Rgb8Palette palette = WidenPalette(colours.palette);
  OutputFiles files;
  Manifest manifest;
  manifest.headerExtra = HeaderExtra;
  manifest.magic = set.magic;
  Progress progress("export", "pictures", PictureCount);
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    const Picture& picture = PictureTable[p];
    const FrameInfo& frame = FrameTable[p];
    ManifestPicture entry;
    entry.file = NoPixelsFile;
    entry.next = frame.Next;
    entry.speed = frame.Speed;
    entry.extra = frame.Extra;
    entry.width = picture.width;
    entry.height = picture.height;
    const std::uint16_t stored = QepPixelCount(picture.width, picture.height);
    const auto pixels = RecordPixels(picture);
    if (stored != 0) {
      entry.file = PictureFileName(p);
      // A pixel count that wrapped leaves fewer bytes than the declared size has pixels: the
      // PNG holds just those, in one row, and the manifest gives the size the record declares.
      const bool wrapped = std::uint32_t{picture.width} * picture.height != stored;
      entry.sizeGiven = wrapped;
      const std::uint32_t width = wrapped ? stored : picture.width;
      const std::uint32_t height = wrapped ? 1 : picture.height;
      // Colour 0 is see-through, as the editor draws it; build reads the indices alone.
      files.Add(folder + "/" + entry.file,
                EncodeIndexedPng(width, height, pixels, palette, ColourZero::Transparent));
    }
    manifest.pictures.push_back(entry);
    progress.Step(p + 1u);
  }
  if (!set.trailing.empty()) {
    manifest.trailingFile = TrailingFileName;
    files.Add(folder + "/" + manifest.trailingFile, set.trailing);
  }
  files.AddText(folder + "/manifest.txt", FormatManifest(manifest));
  files.Commit();
}
