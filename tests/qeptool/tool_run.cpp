#include "tool_run.h"

#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

std::string Quoted(std::string_view word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

ToolRun RunTool(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                std::string_view shellPrefix) {
  const std::filesystem::path out = folder / ".qeptool-out";
  const std::filesystem::path err = folder / ".qeptool-err";
  std::string command = "cd " + Quoted(folder.string()) + " && " + std::string(shellPrefix) + " " +
                        Quoted(QEPTOOL_PATH);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
  const int result = std::system(("sh -c " + Quoted(command)).c_str());
  ToolRun run;
  run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qeptool-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  const std::string text = ReadText(file);
  return {text.begin(), text.end()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream stream(file, std::ios::binary);
  stream.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& file, std::string_view text) {
  WriteBytes(file, {text.begin(), text.end()});
}

std::vector<std::uint8_t> SetFile(const std::vector<RecordSpec>& records,
                                  std::array<std::uint8_t, 4> headerExtra, std::string_view magic) {
  std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
  const auto word = [&bytes](std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  word(static_cast<std::uint16_t>(records.size()));
  bytes.insert(bytes.end(), headerExtra.begin(), headerExtra.end());
  for (const RecordSpec& record : records) {
    word(record.width);
    word(record.height);
    bytes.insert(bytes.end(), {record.next, record.speed, record.extra});
    if (record.pixels.empty()) {
      const std::size_t count = static_cast<std::uint16_t>(record.width * record.height);
      for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    } else {
      bytes.insert(bytes.end(), record.pixels.begin(), record.pixels.end());
    }
  }
  return bytes;
}

void WriteIndexedPng(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height,
                     const std::vector<std::uint8_t>& pixels,
                     const std::vector<std::uint8_t>& paletteRgb) {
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

void WriteRgbPng(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> pixels(std::size_t{width} * height * 3, 0x80);
  if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
}
