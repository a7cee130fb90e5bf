#pragma once
// Running the built qeptool as a process on files made for the test.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs qeptool with the arguments, from the folder; `shellPrefix` goes before it in the shell
// (for limits such as "ulimit -f 1;").
ToolRun RunTool(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                std::string_view shellPrefix = "");

// A fresh folder for one test, removed with everything in it afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  std::vector<std::string> Names() const;  // the files in it, sorted

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::filesystem::path& file, std::string_view text);

// A picture record of a set file; pixels default to a pattern of width x height bytes.
struct RecordSpec {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t next = 0;
  std::uint8_t speed = 0;
  std::uint8_t extra = 0;
  std::vector<std::uint8_t> pixels;
};

// The bytes of a set file as the format lays them out; the count is the number of records.
std::vector<std::uint8_t> SetFile(const std::vector<RecordSpec>& records,
                                  std::array<std::uint8_t, 4> headerExtra = {},
                                  std::string_view magic = "QEPv4");

// An indexed PNG of the given palette entries (red, green, blue each), written with libpng
// independently of the tool.
void WriteIndexedPng(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height,
                     const std::vector<std::uint8_t>& pixels,
                     const std::vector<std::uint8_t>& paletteRgb);
void WriteRgbPng(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height);
