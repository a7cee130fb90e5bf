/*
 * Runs qeptool for the tests and makes the files they feed it. Runs go through RunTool, including
 * the build whose set and palette are read back for the caller. Sets are put together as records
 * first and then turned into bytes, so a test can compare them with what the tool wrote. The PNG
 * writers use libpng's simplified API and throw when it fails, so a bad input file is not mistaken
 * for a fault of the tool.
 */
#include "tool_run.h"

#include <png.h>
#include <stdexcept>

ToolRun RunTool(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                std::string_view shellPrefix) {
  return RunProcess(QEPTOOL_PATH, folder, arguments, shellPrefix);
}

void WriteText(const std::string& file, std::string_view text) {
  WriteBytes(file, {text.begin(), text.end()});
}

QepRecord Record(std::uint16_t width, std::uint16_t height, std::uint8_t next, std::uint8_t speed,
                 std::uint8_t extra) {
  QepRecord record = PatternRecord(width, height, 1);
  record.next = next;
  record.speed = speed;
  record.extra = extra;
  return record;
}

// The last, empty member is the bytes after the records; a test that wants some appends them to
// the result.
std::vector<std::uint8_t> SetFile(std::vector<QepRecord> records,
                                  std::array<std::uint8_t, 4> headerExtra, std::string magic) {
  return QepBytes({std::move(magic), headerExtra, std::move(records), {}});
}

// Takes one byte per pixel, an index into paletteRgb, which holds three bytes per colour: 9 bytes
// make 3 entries. libpng gets bare pointers, so pixels must hold at least width * height bytes.
void WriteIndexedPng(const std::string& file, std::uint32_t width, std::uint32_t height,
                     const std::vector<std::uint8_t>& pixels,
                     const std::vector<std::uint8_t>& paletteRgb) {
  // libpng requires the opaque pointer in this struct to be null before a write, which the empty
  // braces ensure.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(paletteRgb.size() / 3);
  if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, paletteRgb.data())) {
    throw std::runtime_error(image.message);
  }
}

namespace {

void WriteDirectPng(const std::string& file, std::uint32_t width, std::uint32_t height,
                    png_uint_32 format, const std::vector<std::uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // The row stride of 0 means rows without padding. The colour map is null because these formats
  // store colours directly, so pixels needs three bytes per pixel for RGB and four for RGBA.
  if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
}

}  // namespace

void WriteRgbPng(const std::string& file, std::uint32_t width, std::uint32_t height) {
  // Widening before the multiplication keeps the byte count from wrapping at 32 bits for large
  // pictures.
  WriteDirectPng(file, width, height, PNG_FORMAT_RGB,
                 std::vector<std::uint8_t>(std::size_t{width} * height * 3, 0x80));
}

void WriteRgbaPng(const std::string& file, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint8_t>& rgba) {
  WriteDirectPng(file, width, height, PNG_FORMAT_RGBA, rgba);
}

BuiltWithPalette BuildWithPalette(const TempFolder& folder, const std::string& input,
                                  const std::vector<std::string>& extra) {
  std::vector<std::string> arguments = {"build", input, "-o", "out.qep", "--palette-out",
                                        "out.col"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  BuiltWithPalette built{RunTool(folder.path(), arguments), {}, {}};
  // A failed build may leave no output to read, so set and palette then stay empty; callers check
  // run.status first.
  if (built.run.status == 0) {
    built.set = QepFromBytes(ReadBytes(folder / "out.qep"));
    built.palette = ReadBytes(folder / "out.col");
  }
  return built;
}
