#pragma once
// Palette files named on the command line.
#include <string>

#include "screen/palette.h"

// A palette file as the editor loads it; a failure becomes a ToolError.
Palette ReadPalette(const std::string& name);
