#pragma once
// The chain the editor plays from a picture, as an animated GIF or PNG.
#include <cstdint>
#include <string>

#include "exports/export.h"
#include "formats/palette_formats.h"

enum class ChainFormat { Gif, Apng };

struct ChainExport {
  ChainFormat format = ChainFormat::Gif;
  ColourZero zero = ColourZero::Opaque;  // Opaque: the stage's background behind colour 0
  bool exact = false;  // GIF: keep frames that players would stretch instead of merging them
};

// The chain played from a picture as an animation that loops forever.
void ExportChain(std::uint16_t from, const ExportColours& colours, const ChainExport& how,
                 const std::string& output);
