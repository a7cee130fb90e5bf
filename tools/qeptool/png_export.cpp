/*
 * Writes the loaded picture set as one indexed PNG for each picture with pixels, plus a
 * manifest.txt that keeps the order, the links and the sizes of pictures without pixels. Pictures
 * and frame data come from the program's global tables, so a set has to be loaded first. The files
 * are gathered in an OutputFiles and committed together at the end.
 */
#include <cstdio>
#include <filesystem>
#include <numeric>

#include "export.h"
#include "files.h"
#include "manifest.h"
#include "pictures/picture_set.h"
#include "pictures/set_file_format.h"
#include "png_io.h"
#include "tool_error.h"

namespace {

// Numbers are padded to four digits, not cut: 7 gives 0007.png, 65535 gives 65535.png.
std::string PictureFileName(std::uint16_t position) {
  char name[16];
  std::snprintf(name, sizeof name, "%04u.png", position);
  return name;
}

}  // namespace

void ExportPictures(const ExportColours& colours, const std::string& folder) {
  std::vector<std::uint16_t> all(PictureCount);
  std::iota(all.begin(), all.end(), std::uint16_t{0});
  // Comes before the folder is made, so a refusal here leaves no empty folder behind.
  RequireDrawable(all);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw ToolError{"cannot create " + folder + ": " + error.message()};

  const Rgb8Palette palette = WidenPalette(colours.palette);
  OutputFiles files;
  Manifest manifest;
  manifest.headerExtra = HeaderExtra;
  for (const std::uint16_t p : all) {
    const Picture& picture = PictureTable[p];
    const FrameInfo& frame = FrameTable[p];
    ManifestPicture entry;
    // Every position gets an entry, with pixels or not, because next counts the pictures of the
    // manifest.
    entry.file = NoPixelsFile;
    entry.next = frame.Next;
    entry.speed = frame.Speed;
    entry.extra = frame.Extra;
    entry.width = picture.width;
    entry.height = picture.height;
    if (picture.width != 0 && picture.height != 0) {
      entry.file = PictureFileName(p);
      // The pixels start after the first two bytes of the block.
      const auto pixels =
          std::span(picture.block).subspan(2, QepPixelCount(picture.width, picture.height));
      // Colour 0 is see-through, as the editor draws it; build reads the indices alone.
      files.Add(folder + "/" + entry.file, EncodeIndexedPng(picture.width, picture.height, pixels,
                                                            palette, ColourZero::Transparent));
    }
    manifest.pictures.push_back(entry);
  }
  files.AddText(folder + "/manifest.txt", FormatManifest(manifest));
  files.Commit();
}
