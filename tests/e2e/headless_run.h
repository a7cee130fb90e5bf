#pragma once
// Runs qepedit-headless as a process in a scratch folder, and the files that go in and out: picture
// sets, palette files, mouse scripts, shots.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path path;
};

struct ProcessResult {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out, err;
};

// Runs the headless editor with the given arguments, the folder being its current directory.
ProcessResult RunHeadless(const std::filesystem::path& folder,
                          const std::vector<std::string>& args);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::filesystem::path& file, const std::string& text);

struct TestPicture {
  std::uint16_t width, height;
  std::uint8_t next, speed, extra;
  std::uint8_t colour;  // every pixel
};
// A set file as the editor saves it; `magic` is "QEPv4" or "QEPv3".
std::vector<std::uint8_t> MakeSetFile(const std::vector<TestPicture>& pictures,
                                      const std::string& magic = "QEPv4");
// Offset of picture p's record in such a file.
std::size_t RecordOffset(const std::vector<TestPicture>& pictures, std::size_t p);

struct Shot {
  std::vector<std::uint8_t> pixels;  // 320 x 200 palette indices
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * 320 + x]; }
};
// Reads an 8-bit indexed PNG; an empty Shot when the file is missing or of another kind.
Shot ReadShot(const std::filesystem::path& file);
