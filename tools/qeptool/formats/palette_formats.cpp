/*
 * Reads and writes palettes as text or bytes and tells the formats apart. Input is recognised by
 * content in DetectPaletteFormat, a name by its extension in OutputPaletteFormat. The text parsers
 * split the input into numbered lines and share TakeColour, giving 8-bit palettes that
 * NarrowPalette reduces to the editor's six bits; the Format functions widen first and write 8-bit
 * values. Palettes are flat arrays of red, green and blue, entry i starting at i * 3.
 */
#include "formats/palette_formats.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

#include "cli/tool_error.h"
#include "hosts/common/utf8.h"
#include "platform/runtime_error.h"

namespace {

constexpr std::string_view GimpHeader = "GIMP Palette";
constexpr std::string_view JascHeader = "JASC-PAL";
constexpr std::array<std::uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Line {
  std::size_t number;  // from 1
  std::string_view text;
};

// The lines are views into text, which must outlive them. A final line feed adds no empty line:
// "a\r\nb\n" gives 1 "a" and 2 "b".
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t number = 1;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({number++, line});
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Reads a decimal number at the start of text, skipping blanks, and consumes it.
bool TakeNumber(std::string_view& text, unsigned& value) {
  text = Trimmed(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  // A number has to end at a blank or the end of the text, so "12 34" gives 12 and leaves " 34",
  // while "12,34" fails. By then value and text have changed, so after a failure neither is to be
  // used.
  return text.empty() || text.front() == ' ' || text.front() == '\t';
}

ToolError LineError(std::string_view fileName, std::size_t line, const std::string& message) {
  return ToolError{std::string(fileName) + ":" + std::to_string(line) + ": " + message};
}

// "R G B" with each component 0..255; the rest of the line (a colour's name) is returned.
std::string_view TakeColour(const Line& line, std::string_view fileName, Rgb8Palette& palette,
                            std::size_t entry) {
  std::string_view rest = line.text;
  for (int c = 0; c < 3; ++c) {
    unsigned value = 0;
    if (!TakeNumber(rest, value) || value > 255) {
      throw LineError(fileName, line.number, "expected red, green and blue from 0 to 255");
    }
    palette[entry * 3 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(value);
  }
  return Trimmed(rest);
}

bool HasPrefix(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

Rgb8Palette WidenPalette(const Palette& palette) {
  Rgb8Palette wide{};
  std::transform(palette.begin(), palette.end(), wide.begin(), WidenDacComponent);
  return wide;
}

Palette NarrowPalette(const Rgb8Palette& palette) {
  Palette narrow{};
  std::transform(palette.begin(), palette.end(), narrow.begin(), EightBitTo6);
  return narrow;
}

PaletteFormat DetectPaletteFormat(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The length test comes first because std::equal reads eight bytes whatever the file holds.
  if (bytes.size() >= PngSignature.size() &&
      std::equal(PngSignature.begin(), PngSignature.end(), bytes.begin())) {
    return PaletteFormat::Png;
  }
  if (HasPrefix(text, GimpHeader)) return PaletteFormat::Gimp;
  if (HasPrefix(text, JascHeader)) return PaletteFormat::Jasc;
  // Six-bit values end at 63, so one larger byte shows an 8-bit file. A file of the same size
  // without one is ambiguous and counts as Raw, as does a file of another size.
  if (bytes.size() == PaletteFileBytes &&
      std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t c) { return c > 63; })) {
    return PaletteFormat::Act;
  }
  return PaletteFormat::Raw;
}

PaletteFormat OutputPaletteFormat(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  std::string extension(dot == std::string_view::npos ? "" : name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".gpl") return PaletteFormat::Gimp;
  if (extension == ".pal") return PaletteFormat::Jasc;
  if (extension == ".png") return PaletteFormat::Png;
  if (extension == ".act") return PaletteFormat::Act;
  return PaletteFormat::Raw;
}

Palette ParseRawPalette(std::span<const std::uint8_t> bytes, const std::string& fileName) {
  if (bytes.size() < PaletteFileBytes) {
    throw ToolError{RuntimeErrorMessage(fileName, FileUse::Read, DiskReadError)};
  }
  Palette palette{};
  std::copy_n(bytes.begin(), palette.size(), palette.begin());
  return palette;
}

Rgb8Palette ParseGimpPalette(std::string_view text, std::string_view fileName) {
  const std::vector<Line> lines = SplitLines(text);
  // Stricter than DetectPaletteFormat, which looks only at the start: "GIMP Palette 2" is detected
  // as this format and refused here.
  if (lines.empty() || Trimmed(lines[0].text) != GimpHeader) {
    throw LineError(fileName, 1, "expected \"GIMP Palette\"");
  }
  Rgb8Palette palette{};
  std::size_t entries = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view body = Trimmed(lines[i].text);
    if (body.empty() || body.front() == '#' || HasPrefix(body, "Name:") ||
        HasPrefix(body, "Columns:")) {
      continue;
    }
    // Checked before the entry is written, as a 257th colour would land outside the array. With
    // fewer than 256 the rest stay black.
    if (entries == 256) throw LineError(fileName, lines[i].number, "more than 256 colours");
    TakeColour(lines[i], fileName, palette, entries++);
  }
  return palette;
}

Rgb8Palette ParseJascPalette(std::string_view text, std::string_view fileName) {
  const std::vector<Line> lines = SplitLines(text);
  const auto line = [&](std::size_t index) {
    return index < lines.size() ? lines[index] : Line{index + 1, {}};
  };
  if (Trimmed(line(0).text) != JascHeader) throw LineError(fileName, 1, "expected \"JASC-PAL\"");
  if (Trimmed(line(1).text) != "0100") throw LineError(fileName, 2, "expected version \"0100\"");
  std::string_view countText = line(2).text;
  unsigned count = 0;
  // The limit of 256 also bounds entry in the loop below; lines after the last counted colour are
  // not looked at.
  if (!TakeNumber(countText, count) || !Trimmed(countText).empty() || count > 256) {
    throw LineError(fileName, 3, "expected the number of colours, at most 256");
  }
  Rgb8Palette palette{};
  for (std::size_t entry = 0; entry < count; ++entry) {
    const Line colour = line(3 + entry);
    if (!TakeColour(colour, fileName, palette, entry).empty()) {
      throw LineError(fileName, colour.number, "expected only red, green and blue");
    }
  }
  return palette;
}

std::string GimpPaletteName(std::string_view name) {
  std::string line;
  std::size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const std::size_t length = Utf8SequenceLength(name.substr(i));
    if (length == 0) {
      // Only one byte is replaced, so the byte after it gets a fresh try as the start of a
      // sequence.
      line += '?';
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      // A line feed in the name would end the Name: line and leave the rest to be read as a
      // colour: "a\nb" becomes "a b".
      line += ' ';
      ++i;
    } else {
      line.append(name.substr(i, length));
      i += length;
    }
  }
  return std::string(Trimmed(line));
}

std::string FormatGimpPalette(const Palette& palette, std::string_view paletteName) {
  const Rgb8Palette wide = WidenPalette(palette);
  std::string text =
      "GIMP Palette\nName: " + GimpPaletteName(paletteName) + "\nColumns: 16\n#\n";
  for (std::size_t i = 0; i < 256; ++i) {
    // The longest line takes 22 characters and the terminating null, well within 40.
    char line[40];
    std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", wide[i * 3], wide[i * 3 + 1],
                  wide[i * 3 + 2], i);
    text += line;
  }
  return text;
}

std::string FormatJascPalette(const Palette& palette) {
  const Rgb8Palette wide = WidenPalette(palette);
  // The count is fixed because all 256 entries are written; SplitLines drops the '\r' when the
  // file is read back.
  std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
  for (std::size_t i = 0; i < 256; ++i) {
    text += std::to_string(wide[i * 3]) + " " + std::to_string(wide[i * 3 + 1]) + " " +
            std::to_string(wide[i * 3 + 2]) + "\r\n";
  }
  return text;
}
