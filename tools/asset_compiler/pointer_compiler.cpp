/*
 * Builds a pointer image as width and height, two bytes each with the low byte first, then one
 * palette index per pixel, row by row. The colour lines fill a map that the image rows are then
 * looked up in, so they must all come first.
 */
#include <map>

#include "compilers.h"
#include "source_lines.h"

std::vector<std::uint8_t> CompilePointer(const std::string& name) {
  const std::vector<SourceLine> lines = ReadSourceLines(name);
  std::map<char, std::uint8_t> colours;
  std::size_t next = 0;
  for (; next < lines.size() && lines[next].text.starts_with("colour "); ++next) {
    const std::vector<std::string> words = SplitWords(lines[next].text);
    if (words.size() != 3 || words[1].size() != 1) {
      throw SourceError(name, lines[next].number, "expected 'colour CHARACTER INDEX'");
    }
    // A character given twice keeps its last index.
    colours[words[1][0]] = static_cast<std::uint8_t>(ParseNumber(name, lines[next], words[2], 255));
  }
  if (next == lines.size()) throw SourceError(name, 0, "no image rows");

  const std::size_t width = lines[next].text.size();
  const std::size_t height = lines.size() - next;
  if (width > 0xFFFF || height > 0xFFFF) throw SourceError(name, 0, "image too large");
  // A width of 300 (0x012C) is stored as 0x2C, 0x01.
  std::vector<std::uint8_t> file{static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
                                 static_cast<std::uint8_t>(height),
                                 static_cast<std::uint8_t>(height >> 8)};
  for (; next < lines.size(); ++next) {
    const SourceLine& line = lines[next];
    if (line.text.size() != width) {
      throw SourceError(name, line.number, "every image row has the same width");
    }
    for (const char pixel : line.text) {
      const auto colour = colours.find(pixel);
      if (colour == colours.end()) {
        throw SourceError(name, line.number, std::string("no colour given for '") + pixel + "'");
      }
      file.push_back(colour->second);
    }
  }
  return file;
}
