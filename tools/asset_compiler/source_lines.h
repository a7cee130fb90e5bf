#pragma once
// The drawn sources as numbered lines, without blank lines and ';' comment lines.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

struct SourceLine {
  std::size_t number;
  std::string text;  // trailing white space removed
};

// A fault in a source, reported as "FILE:LINE: message".
class SourceError : public std::runtime_error {
public:
  SourceError(const std::string& fileName, std::size_t line, const std::string& message)
      : std::runtime_error(fileName + ":" + std::to_string(line) + ": " + message) {}
};

std::vector<SourceLine> ReadSourceLines(const std::string& fileName);
// The words of a line separated by spaces.
std::vector<std::string> SplitWords(const std::string& text);
// A decimal or 0x-prefixed number from 0 to max.
unsigned ParseNumber(const std::string& fileName, const SourceLine& line, const std::string& word,
                     unsigned max);
