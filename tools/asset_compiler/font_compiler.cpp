/*
 * Builds a font's bytes in one forward pass over the source lines: settings first, then glyphs,
 * with both loops sharing one line index. The result is a four-byte header (first code, header
 * byte, glyph height, zero), then for each glyph its row bytes and a width byte. No glyph count is
 * stored, and a glyph's place follows from its code, which is why codes must run without gaps.
 */
#include <optional>

#include "compilers.h"
#include "source_lines.h"

namespace {

constexpr unsigned MaxGlyphColumns = 8;  // one row byte

struct FontSettings {
  std::optional<unsigned> firstCode;
  std::optional<unsigned> glyphHeight;
  unsigned headerByte = 0;
};

// Column 0 goes into the lowest bit, so "##.#" gives 1 + 2 + 8 = 11. The caller limits the row to
// MaxGlyphColumns first, as a ninth column would be lost in the cast to a byte.
std::uint8_t RowByte(const std::string& name, const SourceLine& line) {
  std::uint8_t bits = 0;
  for (std::size_t column = 0; column < line.text.size(); ++column) {
    if (line.text[column] == '#') {
      bits = static_cast<std::uint8_t>(bits | (1U << column));
    } else if (line.text[column] != '.') {
      throw SourceError(name, line.number, "a glyph row holds only '.' and '#'");
    }
  }
  return bits;
}

}  // namespace

std::vector<std::uint8_t> CompileFont(const std::string& name) {
  const std::vector<SourceLine> lines = ReadSourceLines(name);
  FontSettings settings;
  std::size_t next = 0;
  // Stops at the first glyph line and leaves next there for the glyph loop. A repeated setting
  // replaces the earlier value.
  for (; next < lines.size(); ++next) {
    const std::vector<std::string> words = SplitWords(lines[next].text);
    if (words[0] == "glyph") break;
    if (words.size() != 2) throw SourceError(name, lines[next].number, "expected 'SETTING VALUE'");
    const unsigned value = ParseNumber(name, lines[next], words[1], 255);
    if (words[0] == "first-code") {
      settings.firstCode = value;
    } else if (words[0] == "glyph-height") {
      settings.glyphHeight = value;
    } else if (words[0] == "header-byte") {
      settings.headerByte = value;
    } else {
      throw SourceError(name, lines[next].number, "unknown setting '" + words[0] + "'");
    }
  }
  if (!settings.firstCode || !settings.glyphHeight) {
    throw SourceError(name, next < lines.size() ? lines[next].number : 0,
                      "first-code and glyph-height must come before the first glyph");
  }

  std::vector<std::uint8_t> file{static_cast<std::uint8_t>(*settings.firstCode),
                                 static_cast<std::uint8_t>(settings.headerByte),
                                 static_cast<std::uint8_t>(*settings.glyphHeight), 0};
  unsigned expectedCode = *settings.firstCode;
  while (next < lines.size()) {
    const SourceLine& header = lines[next++];
    const std::vector<std::string> words = SplitWords(header.text);
    if (words.size() < 2 || words[0] != "glyph") {
      throw SourceError(name, header.number, "expected 'glyph CODE'");
    }
    // After glyph 255 expectedCode is 256, which no header can match, so a further glyph is
    // refused here.
    if (expectedCode > 255) throw SourceError(name, header.number, "more than 256 glyphs");
    const unsigned code = ParseNumber(name, header, words[1], 255);
    if (code != expectedCode) {
      throw SourceError(name, header.number,
                        "glyph " + std::to_string(expectedCode) + " expected here, found " +
                            std::to_string(code));
    }
    std::optional<std::size_t> width;
    for (unsigned row = 0; row < *settings.glyphHeight; ++row, ++next) {
      // Rows start with '.' or '#', so a line starting with "glyph" means the current glyph is
      // short of rows.
      if (next == lines.size() || lines[next].text.starts_with("glyph")) {
        throw SourceError(name, header.number,
                          "glyph needs " + std::to_string(*settings.glyphHeight) + " rows");
      }
      const SourceLine& line = lines[next];
      if (line.text.size() > MaxGlyphColumns) {
        throw SourceError(name, line.number, "a glyph row holds at most 8 columns");
      }
      if (width && *width != line.text.size()) {
        throw SourceError(name, line.number, "every row of a glyph has the same width");
      }
      width = line.text.size();
      file.push_back(RowByte(name, line));
    }
    // The width is unset only when glyph-height is 0; such a glyph is just a zero byte.
    file.push_back(static_cast<std::uint8_t>(width.value_or(0)));
    ++expectedCode;
  }
  return file;
}
