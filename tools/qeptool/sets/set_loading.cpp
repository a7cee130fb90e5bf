#include "sets/set_loading.h"

#include <algorithm>
#include <optional>

#include "cli/files.h"
#include "cli/output.h"
#include "cli/tool_error.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"

namespace {

SetBytes ReadWhole(const StreamRead& read, std::optional<std::uint64_t> size) {
  if (!size) {
    SetBytes set;
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[65536];
    while (const std::size_t got = read(piece)) bytes.insert(bytes.end(), piece, piece + got);
    set.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), set.bytes.get());
    set.length = set.fileSize = bytes.size();
    return set;
  }
  SetBytes set{std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(*size)), 0,
               *size};
  set.length = read({set.bytes.get(), static_cast<std::size_t>(*size)});
  set.fileSize = set.length;
  return set;
}

std::size_t RecordLimit(SetReading reading) {
  return reading == SetReading::FirstPicture ? 1 : AllSetRecords;
}

SetBytes ReadSetBytes(const std::string& name, SetReading reading) {
  SetBytes read;
  ReadInput(name, [&](const StreamRead& stream, std::optional<std::uint64_t> size) {
    if (reading == SetReading::FirstPicture) {
      read = ReadSetFromStream(stream, 1);
      if (size) read.fileSize = std::max<std::uint64_t>(*size, read.length);
    } else if (reading == SetReading::Records && size) {
      read = ReadSetOfSize(stream, *size);
    } else {
      read = ReadWhole(stream, size);
    }
  });
  return read;
}

}  // namespace

SetFile ReadSet(const std::string& name, SetReading reading) {
  SetFile set{ReadSetBytes(name, reading), {}};
  set.parsed = ParseSet(set.read.View(), set.read.fileSize, RecordLimit(reading));
  return set;
}

ParsedSet LoadSet(const std::string& name, SetReading reading) {
  SetBytes read = ReadSetBytes(name, reading);
  const ParsedSet header = ParseSet(read.View(), read.fileSize, 0);
  const auto stop = [&](const ParsedSet& parsed) {
    const auto problem = std::find_if(parsed.problems.begin(), parsed.problems.end(),
                                      [](const SetProblem& p) { return p.stopsLoading; });
    if (problem != parsed.problems.end()) throw ToolError{name + ": " + problem->message};
  };
  stop(header);
  ResetPictureSet();
  ResetSequencer();
  ParsedSet parsed = PutSetInTables(std::move(read), RecordLimit(reading));
  stop(parsed);
  PictureCount = static_cast<std::uint16_t>(PictureTable.size());
  return parsed;
}

void ReportProblems(const std::string& name, const ParsedSet& parsed) {
  for (const SetProblem& problem : parsed.problems) {
    PrintError(name + (problem.severity == Severity::Error ? ": error: " : ": warning: ") +
               problem.message);
  }
}
