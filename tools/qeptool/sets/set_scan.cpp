#include "sets/set_scan.h"

#include <algorithm>
#include <utility>

#include "pictures/picture_set.h"
#include "pictures/set_codec.h"

namespace {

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
    if (next != 0 && next >= scan.count) {
      Add(scan, Severity::Error, false,
          PictureLabel(position) + "links to " + std::to_string(next) +
              ", beyond the last picture " + std::to_string(scan.count - 1));
    }
  }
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

bool SetScan::HasErrors() const {
  return std::any_of(problems.begin(), problems.end(),
                     [](const SetProblem& p) { return p.severity == Severity::Error; });
}

SetScan ScanSetFile(std::span<const std::uint8_t> bytes) {
  ParsedSet parsed = ParseSet(bytes);
  return {std::move(parsed.set.magic), parsed.count, std::move(parsed.problems)};
}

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
    if (picture.width > QepMaxPictureSide || picture.height > QepMaxPictureSide) {
      AddSidesAbove255(scan, PictureLabel(p), picture.width, picture.height);
    }
    links.push_back({p, FrameTable[p].Next});
    offset += QepRecordHeaderBytes + QepPixelCount(picture.width, picture.height);
  }
  AddLinksAndTrailing(scan, links, offset, fileSize);
  return scan;
}
