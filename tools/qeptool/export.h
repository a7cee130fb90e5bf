#pragma once
// What the three forms of the export command share.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "palette_formats.h"
#include "screen/palette.h"

struct ExportColours {
  Palette palette;
  std::uint8_t ink;   // the stage's background
  std::uint8_t face;  // the window's grey, between the pictures of a contact sheet
  std::uint8_t text;  // labels
};

// A palette file as the editor loads it; a failure becomes a ToolError.
Palette ReadPalette(const std::string& name);

// The interface colours matched against the palette, as the editor matches them at start-up.
ExportColours MatchExportColours(const Palette& palette);

// Pictures wider or taller than 255 cannot be shown as they are stored; refuses them by position.
void RequireDrawable(const std::vector<std::uint16_t>& positions);

enum class ChainFormat { Gif, Apng };

struct ChainExport {
  ChainFormat format = ChainFormat::Gif;
  ColourZero zero = ColourZero::Opaque;  // Opaque: the stage's background behind colour 0
  bool exact = false;  // GIF: keep frames that players would stretch instead of merging them
};

// The chain played from a picture as an animation that loops forever.
void ExportChain(std::uint16_t from, const ExportColours& colours, const ChainExport& how,
                 const std::string& output);
// Every picture as stored, with a manifest from which build gives back `setBytes` (the file the
// tables were loaded from) byte for byte.
void ExportPictures(const ExportColours& colours, const std::string& folder,
                    std::string_view magic, std::span<const std::uint8_t> setBytes);
void ExportContactSheet(const ExportColours& colours, const std::string& output);
