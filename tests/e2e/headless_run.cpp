#include "headless_run.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::random_device random;
  path = fs::temp_directory_path() / ("qepedit-e2e-" + std::to_string(random()));
  fs::create_directories(path);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ProcessResult RunHeadless(const fs::path& folder, const std::vector<std::string>& args) {
  std::string command = "cd " + Quoted(folder.string()) + " && " + Quoted(QEP_HEADLESS);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >stdout.txt 2>stderr.txt </dev/null";
  const int wait = std::system(command.c_str());
  ProcessResult result;
  if (wait != -1 && WIFEXITED(wait)) result.status = WEXITSTATUS(wait);
  result.out = ReadText(folder / "stdout.txt");
  result.err = ReadText(folder / "stderr.txt");
  return result;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  const std::string text = ReadText(file);
  return {text.begin(), text.end()};
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

std::vector<std::uint8_t> MakeSetFile(const std::vector<TestPicture>& pictures,
                                      const std::string& magic) {
  std::vector<std::uint8_t> file(magic.begin(), magic.end());
  const auto put16 = [&](std::uint16_t value) {
    file.push_back(static_cast<std::uint8_t>(value));
    file.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  put16(static_cast<std::uint16_t>(pictures.size()));
  file.insert(file.end(), {0x11, 0x22, 0x33, 0x44});
  for (const TestPicture& p : pictures) {
    put16(p.width);
    put16(p.height);
    file.insert(file.end(), {p.next, p.speed, p.extra});
    file.insert(file.end(), std::size_t{p.width} * p.height, p.colour);
  }
  return file;
}

std::size_t RecordOffset(const std::vector<TestPicture>& pictures, std::size_t p) {
  std::size_t offset = 11;
  for (std::size_t i = 0; i < p; ++i)
    offset += 7 + std::size_t{pictures[i].width} * pictures[i].height;
  return offset;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp: nothing with a destructor lives in these frames.
bool ReadPng(std::FILE* file, Shot& shot) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_colorp colours = nullptr;
  int count = 0;
  const bool indexed = png_get_image_width(png, info) == 320 &&
                       png_get_image_height(png, info) == 200 &&
                       png_get_bit_depth(png, info) == 8 &&
                       png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                       png_get_PLTE(png, info, &colours, &count) != 0;
  if (indexed) {
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < 200; ++y) shot.pixels.insert(shot.pixels.end(), rows[y], rows[y] + 320);
    for (int i = 0; i < count; ++i) {
      shot.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return indexed;
}

}  // namespace

Shot ReadShot(const fs::path& file) {
  Shot shot;
  File in(std::fopen(file.string().c_str(), "rb"));
  if (!in || !ReadPng(in.get(), shot)) return {};
  return shot;
}
