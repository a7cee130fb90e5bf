#pragma once
// Palette files named on the command line.
#include <string>

#include "screen/palette.h"

enum class PaletteFiles {
  // The editor's own file only, read as the editor loads it, so that pictures show in the
  // colours the editor gives them.
  EditorsOwn,
  // Any format palette detects: GIMP, JASC, an indexed PNG, an 8-bit 768-byte file (named .act,
  // or with a value above 63, with a warning), else the editor's file.
  AnyFormat,
};

// A failure becomes a ToolError.
Palette ReadPalette(const std::string& name, PaletteFiles files);
