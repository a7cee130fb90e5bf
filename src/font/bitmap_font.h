#pragma once
// The interface font: file format, drawing and measuring.
#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/display.h"

struct BitmapFont {
  std::uint8_t firstCode = 0;
  std::uint8_t headerByte1 = 0;
  std::vector<std::uint8_t> glyphData;  // empty when none is loaded
  std::uint16_t glyphDataSize = 0;
  Surface surface;
  std::uint8_t fixedWidth = 0;  // 0: proportional
  std::uint8_t glyphHeight = 0;
  std::uint8_t spacing = 0;
  std::uint8_t loadFlag = 0;

  BitmapFont& Create(std::string_view fileName);
  void Load(std::string_view fileName);
  void DrawText(std::int16_t x, std::int16_t y, std::string_view text, std::uint8_t foreground,
                std::uint8_t background);
  std::uint16_t TextWidth(std::string_view text) const;
  void Destroy();
};

extern BitmapFont GuiFont;  // the program's one font, loaded from "gui.fnt"
