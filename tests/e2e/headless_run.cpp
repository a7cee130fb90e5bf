#include "headless_run.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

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

ProcessResult RunHeadless(const fs::path& folder, const std::vector<std::string>& args,
                          const std::string& shellPrefix) {
  std::string command =
      "cd " + Quoted(folder.string()) + " && " + shellPrefix + " " + Quoted(QEP_HEADLESS);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >stdout.txt 2>stderr.txt </dev/null";
  const int wait = std::system(command.c_str());
  ProcessResult result;
  if (wait != -1 && WIFEXITED(wait)) result.status = WEXITSTATUS(wait);
  result.out = ReadText(folder / "stdout.txt");
  result.err = ReadText(folder / "stderr.txt");
  return result;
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
