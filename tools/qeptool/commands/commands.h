#pragma once
// The commands of qeptool, one file each.
#include <span>
#include <string>
#include <string_view>

struct Command {
  std::string_view name;
  std::string_view summary;                        // one line for the overview
  std::string_view help;                           // the whole --help text
  int (*run)(std::span<const std::string> words);  // returns the exit status
};

extern const Command InfoCommand;
extern const Command CheckCommand;
extern const Command ExportCommand;
extern const Command BuildCommand;
extern const Command SetCommand;
extern const Command PaletteCommand;
extern const Command ThumbnailCommand;
