#pragma once
// Running the built qeptool as a process on files made for the test.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/process_run.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

using ToolRun = ProcessResult;

// Runs qeptool with the arguments in the folder; `shellPrefix` goes before it in the shell (for
// limits such as "ulimit -f 1;").
ToolRun RunTool(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                std::string_view shellPrefix = "");

void WriteText(const std::string& file, std::string_view text);

// A record with patterned pixels and the given attributes.
QepRecord Record(std::uint16_t width, std::uint16_t height, std::uint8_t next, std::uint8_t speed,
                 std::uint8_t extra);
// The bytes of a set of these records.
std::vector<std::uint8_t> SetFile(std::vector<QepRecord> records,
                                  std::array<std::uint8_t, 4> headerExtra = {},
                                  std::string magic = "QEPv4");

// PNG files written with libpng on its own, not through the tool.
void WriteIndexedPng(const std::string& file, std::uint32_t width, std::uint32_t height,
                     const std::vector<std::uint8_t>& pixels,
                     const std::vector<std::uint8_t>& paletteRgb);
void WriteRgbPng(const std::string& file, std::uint32_t width, std::uint32_t height);
// Red, green, blue and alpha per pixel.
void WriteRgbaPng(const std::string& file, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint8_t>& rgba);

// "build INPUT -o out.qep --palette-out out.col" and more arguments, in the folder; the set and the
// palette when it succeeds.
struct BuiltWithPalette {
  ToolRun run;
  QepFile set;
  std::vector<std::uint8_t> palette;
};
BuiltWithPalette BuildWithPalette(const TempFolder& folder, const std::string& input,
                                  const std::vector<std::string>& extra);
