/*
 * Reads a picture set in the amount a command asks for and parses it. ReadSet hands back the bytes
 * together with their parse, while LoadSet moves the bytes into the program's tables and refuses a
 * set that has a problem which stops loading. Both do their reading inside the callback given to
 * ReadInput, where the stream and its optional size are at hand.
 */
#include "sets/set_loading.h"

#include <algorithm>
#include <optional>

#include "cli/files.h"
#include "cli/output.h"
#include "cli/tool_error.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"

namespace {

// Without a size the bytes are gathered in pieces until a read returns 0. With one, a single read
// fills the buffer, and its result, not the stated size, becomes the length.
SetBytes ReadWhole(const StreamRead& read, std::optional<std::uint64_t> size) {
  if (!size) {
    SetBytes set;
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[65536];
    while (const std::size_t got = read(piece)) bytes.insert(bytes.end(), piece, piece + got);
    set.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), set.bytes.get());
    set.length = set.capacity = set.fileSize = bytes.size();
    return set;
  }
  SetBytes set;
  set.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(*size));
  set.length = set.capacity = read({set.bytes.get(), static_cast<std::size_t>(*size)});
  set.fileSize = set.length;
  return set;
}

std::size_t RecordLimit(SetReading reading) {
  return reading == SetReading::FirstPicture ? 1 : AllSetRecords;
}

// All of the set that reading asks for, except the records of a regular file, for which there is
// room to read them on.
SetBytes ReadSetBytes(const StreamRead& stream, std::optional<std::uint64_t> size,
                      SetReading reading) {
  if (reading == SetReading::FirstPicture) {
    SetBytes read = ReadSetFromStream(stream, 1);
    // The stated size counts the bytes left unread, but is never taken as less than what was read.
    if (size) read.fileSize = std::max<std::uint64_t>(*size, read.length);
    return read;
  }
  if (reading == SetReading::Records && size) {
    return StartSetOfSize(stream, *size);
  }
  return ReadWhole(stream, size);
}

}  // namespace

SetFile ReadSet(const std::string& name, SetReading reading) {
  SetFile set;
  ReadInput(name, [&](const StreamRead& stream, std::optional<std::uint64_t> size) {
    set.read = ReadSetBytes(stream, size, reading);
    ReadSetOn(set.read, stream, set.read.capacity);
  });
  set.parsed = ParseSet(set.read.View(), set.read.fileSize, RecordLimit(reading));
  return set;
}

ParsedSet LoadSet(const std::string& name, SetReading reading) {
  const auto stop = [&](const ParsedSet& parsed) {
    const auto problem = std::find_if(parsed.problems.begin(), parsed.problems.end(),
                                      [](const SetProblem& p) { return p.stopsLoading; });
    if (problem != parsed.problems.end()) throw ToolError{name + ": " + problem->message};
  };
  ParsedSet parsed;
  ReadInput(name, [&](const StreamRead& stream, std::optional<std::uint64_t> size) {
    SetBytes read = ReadSetBytes(stream, size, reading);
    // A limit of 0 records checks the set before any table is touched, so a set refused here
    // leaves the loaded pictures and the sequencer as they were.
    stop(ParseSet(read.View(), read.fileSize, 0));
    ResetPictureSet();
    ResetSequencer();
    parsed = PutSetInTables(std::move(read), stream, RecordLimit(reading));
  });
  // Problems found while the records went in are refused here, before PictureCount is set from the
  // table.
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
