/*
 * Reads a source into trimmed, numbered lines and provides the word and number parsing for them.
 */
#include "source_lines.h"

#include <fstream>
#include <sstream>

std::vector<SourceLine> ReadSourceLines(const std::string& fileName) {
  std::ifstream in(fileName);
  if (!in) throw std::runtime_error(fileName + ": cannot be read");
  std::vector<SourceLine> lines;
  std::string text;
  // The number counts skipped lines too, so errors point at the line as an editor shows it.
  for (std::size_t number = 1; std::getline(in, text); ++number) {
    // On a blank line the search gives npos, and npos + 1 is 0, so the whole text is erased.
    text.erase(text.find_last_not_of(" \t\r") + 1);
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text[first] == ';') continue;
    lines.push_back({number, text.substr(first)});
  }
  return lines;
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

unsigned ParseNumber(const std::string& fileName, const SourceLine& line, const std::string& word,
                     unsigned max) {
  std::size_t used = 0;
  unsigned long value = 0;
  try {
    // Base 0 goes by the prefix: "0x1F" is 31. "-1" wraps to a huge value, which the range check
    // refuses.
    value = std::stoul(word, &used, 0);
  } catch (const std::logic_error&) {
    used = 0;
  }
  if (used == 0 || used != word.size() || value > max) {
    throw SourceError(fileName, line.number,
                      "'" + word + "' is not a number from 0 to " + std::to_string(max));
  }
  return static_cast<unsigned>(value);
}
