/*
 * Walks the bytes of a set file record by record and collects what is wrong as a list of problems,
 * without loading anything. Each problem carries a severity and, separately, whether it stops
 * loading: a broken link is an error that does not. ScanSetFile gives up early on a wrong magic or
 * a short header, and Loadable and HasErrors sum up the list.
 */
#include "set_scan.h"

#include <algorithm>
#include <cstdio>

#include "pictures/set_file_format.h"

namespace {

// Little-endian: bytes 2C 01 give 0x012C, 300. Both bytes must lie inside the span, as nothing is
// checked here.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// The magic as text that a terminal shows whatever its bytes are.
std::string Quoted(const std::string& bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xFF would widen to a negative int and print as eight
    // digits without this cast.
    const auto byte = static_cast<unsigned char>(c);
    // Quote and backslash are escaped as well, so an escape cannot be confused with the file's own
    // characters; a newline byte shows as \x0A.
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text + "\"";
}

void Add(SetScan& scan, Severity severity, bool stopsLoading, std::string message) {
  scan.problems.push_back({severity, stopsLoading, std::move(message)});
}

struct RecordLinks {
  std::uint16_t position;
  std::uint8_t next;
};

}  // namespace

bool SetScan::Loadable() const {
  return std::none_of(problems.begin(), problems.end(),
                      [](const SetProblem& p) { return p.stopsLoading; });
}

bool SetScan::HasErrors() const {
  return std::any_of(problems.begin(), problems.end(),
                     [](const SetProblem& p) { return p.severity == Severity::Error; });
}

SetScan ScanSetFile(std::span<const std::uint8_t> bytes) {
  SetScan scan;
  const std::size_t size = bytes.size();
  const auto magic = bytes.first(std::min<std::size_t>(size, QepMagicBytes));
  scan.magic.assign(magic.begin(), magic.end());
  // A file shorter than the magic is left to the truncated-header check below.
  if (size >= QepMagicBytes && !IsQepMagic(scan.magic)) {
    Add(scan, Severity::Error, true,
        "wrong magic " + Quoted(scan.magic) + ", expected \"QEPv4\" or \"QEPv3\"");
    return scan;
  }
  if (size < QepHeaderBytes) {
    Add(scan, Severity::Error, true,
        "truncated header at byte " + std::to_string(size) + ": the header needs " +
            std::to_string(QepHeaderBytes) + " bytes");
    return scan;
  }
  scan.count = Word(bytes, QepCountOffset);
  if (scan.count == 0) {
    Add(scan, Severity::Error, true, "count 0: the editor refuses a set without pictures");
  }

  std::vector<RecordLinks> links;
  std::size_t offset = QepHeaderBytes;
  // offset never passes size, which keeps size - offset from wrapping: the header fits, and a
  // record that does not fit ends the loop.
  for (std::uint16_t p = 0; p < scan.count; ++p) {
    const std::string picture = "picture " + std::to_string(p) + ": ";
    std::size_t length = QepRecordHeaderBytes;
    const bool headerComplete = size - offset >= QepRecordHeaderBytes;
    if (headerComplete) {
      const std::uint16_t width = Word(bytes, offset);
      const std::uint16_t height = Word(bytes, offset + 2);
      length += QepPixelCount(width, height);
      for (const auto& [side, value] : {std::pair{"width", width}, std::pair{"height", height}}) {
        if (value > QepMaxPictureSide) {
          Add(scan, Severity::Warning, false,
              picture + side + " " + std::to_string(value) + " above " +
                  std::to_string(QepMaxPictureSide) + ": the editor draws it from its " + side +
                  " mod 256");
        }
      }
    }
    if (size - offset < length) {
      // Without its whole header the record's length is known only to be at least that.
      Add(scan, Severity::Error, true,
          picture + "truncated record at byte " + std::to_string(size) + ": the record at byte " +
              std::to_string(offset) + " needs " + (headerComplete ? "" : "at least ") +
              std::to_string(length) + " bytes");
      break;
    }
    // Only whole records get here. The link is the byte after the two size words.
    links.push_back({p, bytes[offset + 4]});
    offset += length;
  }
  for (const auto& [position, next] : links) {
    // The bound is the count from the header, even when the walk ended early. With count 3, a link
    // to 2 passes and a link to 3 is reported.
    if (next != 0 && next >= scan.count) {
      Add(scan, Severity::Error, false,
          "picture " + std::to_string(position) + ": links to " + std::to_string(next) +
              ", beyond the last picture " + std::to_string(scan.count - 1));
    }
  }
  // Only after a full walk is offset the end of the last record; after a truncated one it is that
  // record's start.
  if (scan.Loadable() && offset < size) {
    Add(scan, Severity::Warning, false,
        std::to_string(size - offset) +
            " bytes after the last record: the editor ignores them and a save drops them");
  }
  return scan;
}
