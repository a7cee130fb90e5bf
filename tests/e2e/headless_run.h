#pragma once
// Runs qepedit-headless as a process, and reads the shots it writes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process_run.h"

// Runs the headless editor with the given arguments, the folder being its current directory.
// `shellPrefix` goes before it in the shell (for limits such as "ulimit -f 1;").
ProcessResult RunHeadless(const std::filesystem::path& folder,
                          const std::vector<std::string>& args,
                          const std::string& shellPrefix = "");

struct Shot {
  std::vector<std::uint8_t> pixels;  // 320 x 200 palette indices
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * 320 + x)]; }
};
// Reads an 8-bit indexed PNG; an empty Shot when the file is missing or of another kind.
Shot ReadShot(const std::filesystem::path& file);
