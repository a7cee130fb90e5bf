/*
 * Checks a picture set and lists its problems, either from the bytes of a file or from the tables
 * after loading. Both scans add up record lengths to find where the records end and collect each
 * record's link on the way. Links and trailing bytes are judged last, once that end is known.
 * Whether the set loads follows from the problems alone, so each one must be added with the right
 * stopsLoading.
 */
#include "sets/set_scan.h"

#include <algorithm>
#include <cstdio>

#include "pictures/picture_set.h"
#include "pictures/set_file_format.h"

namespace {

// Little-endian: the bytes 2C 01 give 300. The caller makes sure that offset + 1 is within the
// bytes.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// The magic as text that a terminal shows whatever its bytes are.
std::string Quoted(const std::string& bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Quotes and backslashes are escaped too, so a backslash in the result always begins an
    // escape. A line feed comes out as \x0A.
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

void AddCountZero(SetScan& scan) {
  if (scan.count == 0) {
    Add(scan, Severity::Error, true, "count 0: the editor refuses a set without pictures");
  }
}

// Each side is judged by itself, so one picture can get two warnings. A width of 300 is drawn as
// 300 mod 256 = 44.
void AddSidesAbove255(SetScan& scan, const std::string& picture, std::uint16_t width,
                      std::uint16_t height) {
  for (const auto& [side, value] : {std::pair{"width", width}, std::pair{"height", height}}) {
    if (value > QepMaxPictureSide) {
      Add(scan, Severity::Warning, false,
          picture + side + " " + std::to_string(value) + " above " +
              std::to_string(QepMaxPictureSide) + ": the editor draws it from its " + side +
              " mod 256");
    }
  }
}

std::string PictureLabel(std::uint16_t p) { return "picture " + std::to_string(p) + ": "; }

// The problems that follow the records: links beyond the count, bytes after the last record.
void AddLinksAndTrailing(SetScan& scan, const std::vector<RecordLinks>& links,
                         std::uint64_t recordsEnd, std::uint64_t size) {
  for (const auto& [position, next] : links) {
    // A link of 0 leads back to the selected picture, so it is valid in any set. With 3 pictures
    // the last is 2, and a link to 3 is reported.
    if (next != 0 && next >= scan.count) {
      Add(scan, Severity::Error, false,
          PictureLabel(position) + "links to " + std::to_string(next) +
              ", beyond the last picture " + std::to_string(scan.count - 1));
    }
  }
  // After a truncated record, recordsEnd is where that record starts, so what follows it is not
  // trailing data.
  if (scan.Loadable() && recordsEnd < size) {
    Add(scan, Severity::Warning, false,
        std::to_string(size - recordsEnd) +
            " bytes after the last record: the editor ignores them and a save drops them");
  }
}

}  // namespace

bool SetScan::Loadable() const {
  return std::none_of(problems.begin(), problems.end(),
                      [](const SetProblem& p) { return p.stopsLoading; });
}

// Not the opposite of Loadable: a link beyond the last picture is an error, yet the set still
// loads.
bool SetScan::HasErrors() const {
  return std::any_of(problems.begin(), problems.end(),
                     [](const SetProblem& p) { return p.severity == Severity::Error; });
}

SetScan ScanSetFile(std::span<const std::uint8_t> bytes) {
  SetScan scan;
  const std::size_t size = bytes.size();
  const auto magic = bytes.first(std::min<std::size_t>(size, QepMagicBytes));
  scan.magic.assign(magic.begin(), magic.end());
  // The magic comes before the header's length, so a short file of another kind is reported for
  // its magic. A file too short to hold a magic falls through to the truncated header.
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
  AddCountZero(scan);

  std::vector<RecordLinks> links;
  std::size_t offset = QepHeaderBytes;
  for (std::uint16_t p = 0; p < scan.count; ++p) {
    const std::string picture = PictureLabel(p);
    std::size_t length = QepRecordHeaderBytes;
    // offset never passes size, so the subtraction cannot wrap: it starts at the end of a complete
    // header and grows only by lengths found to fit.
    const bool headerComplete = size - offset >= QepRecordHeaderBytes;
    if (headerComplete) {
      const std::uint16_t width = Word(bytes, offset);
      const std::uint16_t height = Word(bytes, offset + 2);
      length += QepPixelCount(width, height);
      AddSidesAbove255(scan, picture, width, height);
    }
    if (size - offset < length) {
      // Without its whole header the record's length is known only to be at least that.
      Add(scan, Severity::Error, true,
          picture + "truncated record at byte " + std::to_string(size) + ": the record at byte " +
              std::to_string(offset) + " needs " + (headerComplete ? "" : "at least ") +
              std::to_string(length) + " bytes");
      // Leaves the loop, not the function, so the links of the complete records before this one
      // are still checked.
      break;
    }
    links.push_back({p, bytes[offset + 4]});
    offset += length;
  }
  AddLinksAndTrailing(scan, links, offset, size);
  return scan;
}

// Needs PictureCount and both tables filled. The end of the records is worked out from the
// pictures' sides, and comparing it with fileSize reveals trailing bytes.
SetScan ScanLoadedSet(std::string magic, std::uint64_t fileSize) {
  SetScan scan;
  scan.magic = std::move(magic);
  scan.count = PictureCount;
  AddCountZero(scan);
  std::vector<RecordLinks> links;
  links.reserve(PictureCount);
  std::uint64_t offset = QepHeaderBytes;
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    const Picture& picture = PictureTable[p];
    // Spares building a label for pictures that need no warning.
    if (picture.width > QepMaxPictureSide || picture.height > QepMaxPictureSide) {
      AddSidesAbove255(scan, PictureLabel(p), picture.width, picture.height);
    }
    links.push_back({p, FrameTable[p].Next});
    offset += QepRecordHeaderBytes + QepPixelCount(picture.width, picture.height);
  }
  AddLinksAndTrailing(scan, links, offset, fileSize);
  return scan;
}
