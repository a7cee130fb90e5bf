#include "font/bitmap_font.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>

#include "platform/dos_files.h"
#include "screen/primitives.h"

BitmapFont GuiFont;

namespace {

constexpr std::size_t MaxTextLength = 255;

std::string_view CutToTextLength(std::string_view text) { return text.substr(0, MaxTextLength); }

struct Glyph {
  std::span<const std::uint8_t> rows;  // empty when the glyph is absent
  std::uint8_t width = 0;
};

// The file does not say how many glyphs it holds, so any code may name a glyph that lies wholly
// or partly past the glyph data. Such a glyph is absent: it draws nothing. In a fixed-width font
// it still takes its cell, so TextWidth (characters x fixedWidth) keeps matching the pen; in a
// proportional font its width byte is past the data, so it is 0 pixels wide and the pen moves by
// spacing alone.
Glyph FindGlyph(const BitmapFont& font, unsigned char code) {
  const std::size_t index = static_cast<std::uint8_t>(code - font.firstCode);
  const std::size_t height = font.glyphHeight;
  const std::size_t dataSize = std::min<std::size_t>(font.glyphDataSize, font.glyphData.size());
  if (font.fixedWidth != 0) {
    const std::size_t start = index * height;
    if (start + height > dataSize) return {{}, font.fixedWidth};
    return {std::span(font.glyphData).subspan(start, height), font.fixedWidth};
  }
  const std::size_t start = index * (height + 1);
  if (start + height + 1 > dataSize) return {};
  return {std::span(font.glyphData).subspan(start, height), font.glyphData[start + height]};
}

}  // namespace

BitmapFont& BitmapFont::Create(std::string_view fileName) {
  Load(fileName);
  surface = DisplaySurface();
  return *this;
}

void BitmapFont::Load(std::string_view fileName) {
  DosFile file;
  FileOpen(file, fileName, FileMode::ReadOnly);
  std::array<std::uint8_t, 2> firstBytes{};
  FileRead(file, firstBytes);
  firstCode = firstBytes[0];
  headerByte1 = firstBytes[1];
  FileRead(file, std::span(&glyphHeight, 1));
  FileRead(file, std::span(&fixedWidth, 1));
  Destroy();
  // The size field holds 16 bits. A longer file keeps its first 65,535 bytes of glyph data
  // rather than the remainder modulo 65,536, which could leave almost nothing.
  const std::uint64_t remaining = FileSize(file) - FilePosition(file);
  glyphDataSize = static_cast<std::uint16_t>(
      std::min<std::uint64_t>(remaining, std::numeric_limits<std::uint16_t>::max()));
  glyphData.assign(glyphDataSize, 0);
  spacing = 0;
  loadFlag = 0;
  FileRead(file, glyphData);
  FileClose(file);
}

void BitmapFont::DrawText(std::int16_t x, std::int16_t y, std::string_view text,
                          std::uint8_t foreground, std::uint8_t background) {
  // Nothing below row 199 or right of column 319 can show. Stopping there keeps the pen and the
  // row numbers inside 16 bits, so a long text never wraps round onto the surface.
  if (glyphData.empty() || y >= ScreenHeight) return;
  const bool transparent = foreground == background;
  int penX = x;
  for (const char character : CutToTextLength(text)) {
    if (penX >= ScreenWidth) break;
    const Glyph glyph = FindGlyph(*this, static_cast<unsigned char>(character));
    for (std::size_t row = 0; row < glyph.rows.size(); ++row) {
      const unsigned bits = glyph.rows[row];
      const auto pixelY = static_cast<std::int16_t>(y + static_cast<int>(row));
      for (int column = 0; column < glyph.width; ++column) {
        const bool set = column < 8 && ((bits >> column) & 1U) != 0;
        if (set || !transparent) {
          PutPixel(static_cast<std::int16_t>(penX + column), pixelY, set ? foreground : background,
                   surface);
        }
      }
    }
    penX += glyph.width + spacing;
  }
}

std::uint16_t BitmapFont::TextWidth(std::string_view text) const {
  if (glyphData.empty()) return 0;
  text = CutToTextLength(text);
  if (fixedWidth != 0) return static_cast<std::uint16_t>(text.size() * fixedWidth);
  std::uint16_t width = 0;
  for (const char character : text) {
    const Glyph glyph = FindGlyph(*this, static_cast<unsigned char>(character));
    width = static_cast<std::uint16_t>(width + glyph.width + spacing);
  }
  return width;
}

void BitmapFont::Destroy() {
  glyphData = {};
  glyphDataSize = 0;
}
