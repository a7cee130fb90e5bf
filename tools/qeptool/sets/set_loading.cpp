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

// The program's tables as the editor's load fills them, from the records parsed.
void PutInTables(SetFile& set) {
  ResetPictureSet();
  ResetSequencer();
  const std::vector<SetRecord>& records = set.parsed.set.records;
  PictureCount = static_cast<std::uint16_t>(records.size());
  HeaderExtra = set.parsed.set.headerExtra;
  PictureTable.reserve(records.size());
  FrameTable.reserve(records.size());
  for (std::size_t p = 0; p < records.size(); ++p) {
    PutRecordInTables(p, records[p], set.read.bytes.get());
  }
}

}  // namespace

SetFile ReadSet(const std::string& name, SetReading reading) {
  SetFile set;
  ReadInput(name, [&](const StreamRead& read, std::optional<std::uint64_t> size) {
    if (reading == SetReading::FirstPicture) {
      set.read = ReadSetFromStream(read, 1);
      if (size) set.read.fileSize = std::max<std::uint64_t>(*size, set.read.length);
    } else if (reading == SetReading::Records && size) {
      set.read = ReadSetOfSize(read, *size);
    } else {
      set.read = ReadWhole(read, size);
    }
  });
  const std::size_t limit = reading == SetReading::FirstPicture ? 1 : AllSetRecords;
  set.parsed = ParseSet(set.read.View(), set.read.fileSize, limit);
  return set;
}

SetFile LoadSet(const std::string& name, SetReading reading) {
  SetFile set = ReadSet(name, reading);
  const std::vector<SetProblem>& problems = set.parsed.problems;
  const auto stop = std::find_if(problems.begin(), problems.end(),
                                 [](const SetProblem& p) { return p.stopsLoading; });
  if (stop != problems.end()) throw ToolError{name + ": " + stop->message};
  PutInTables(set);
  return set;
}

void ReportProblems(const std::string& name, const ParsedSet& parsed) {
  for (const SetProblem& problem : parsed.problems) {
    PrintError(name + (problem.severity == Severity::Error ? ": error: " : ": warning: ") +
               problem.message);
  }
}
