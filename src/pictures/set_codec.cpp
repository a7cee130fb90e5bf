/*
 * Turns the bytes of a picture set into a ParsedSet with a list of problems, and a SetModel back
 * into bytes. Parse runs the header, the records and the trailing bytes in that order, and a
 * header that fails ends it at once. The read functions use the same parser with a record limit of
 * 0 to learn the count before they fetch more. Parsed records only view the bytes they came from,
 * so those bytes must outlive them.
 */
#include "set_codec.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

constexpr std::size_t MagicBytes = 5;
constexpr std::size_t CountOffset = 5;
constexpr std::size_t HeaderExtraOffset = 7;

// The low byte comes first: the bytes 2C 01 give 300. The caller makes sure that both bytes are
// there.
std::uint16_t Word(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The record's length from its first four bytes, the sides.
std::size_t RecordBytes(const std::uint8_t* record) {
  // The pixel count wraps at 16 bits, so a record of 300 x 300 holds 24,464 pixel bytes and not
  // 90,000; the next record is found by this length.
  return QepRecordHeaderBytes + QepPixelCount(Word(record), Word(record + 2));
}

// The magic as text that a terminal shows whatever its bytes are.
std::string Quoted(const std::string& bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The quote and the backslash are escaped too, so that the text's end and its escapes stay
    // unambiguous.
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

std::string PictureLabel(std::size_t p) { return "picture " + std::to_string(p) + ": "; }

void Add(ParsedSet& parsed, Severity severity, bool stopsLoading, std::string message) {
  parsed.problems.push_back({severity, stopsLoading, std::move(message)});
}

// Each side is judged alone, so one record can add two warnings. A width of 300 is reported and
// would be drawn as 44, but loading goes on.
void AddSidesAbove255(ParsedSet& parsed, std::size_t p, std::uint16_t width,
                      std::uint16_t height) {
  for (const auto& [side, value] : {std::pair{"width", width}, std::pair{"height", height}}) {
    if (value > QepMaxPictureSide) {
      Add(parsed, Severity::Warning, false,
          PictureLabel(p) + side + " " + std::to_string(value) + " above " +
              std::to_string(QepMaxPictureSide) + ": the editor draws it from its " + side +
              " mod 256");
    }
  }
}

// Reads the header; false when the set ends there.
bool ParseHeader(std::span<const std::uint8_t> bytes, ParsedSet& parsed) {
  const auto magic = bytes.first(std::min(bytes.size(), MagicBytes));
  parsed.set.magic.assign(magic.begin(), magic.end());
  // Only a whole magic can be wrong. A file of three bytes passes here and is reported below as a
  // truncated header.
  if (magic.size() == MagicBytes && !IsQepMagic(parsed.set.magic)) {
    parsed.end = SetEnd::WrongMagic;
    Add(parsed, Severity::Error, true,
        "wrong magic " + Quoted(parsed.set.magic) + ", expected \"QEPv4\" or \"QEPv3\"");
    return false;
  }
  // The count is taken as soon as its two bytes are there, so a caller with 7 to 10 bytes still
  // gets it along with ShortHeader.
  if (bytes.size() >= HeaderExtraOffset) parsed.count = Word(bytes.data() + CountOffset);
  if (bytes.size() < QepHeaderBytes) {
    parsed.end = SetEnd::ShortHeader;
    Add(parsed, Severity::Error, true,
        "truncated header at byte " + std::to_string(bytes.size()) + ": the header needs " +
            std::to_string(QepHeaderBytes) + " bytes");
    return false;
  }
  std::copy_n(bytes.begin() + HeaderExtraOffset, parsed.set.headerExtra.size(),
              parsed.set.headerExtra.begin());
  parsed.recordsEnd = QepHeaderBytes;
  // An empty set is an error that stops loading, yet parsing goes on: the end stays AllRecords and
  // the bytes after the header are still counted as trailing.
  if (parsed.count == 0) {
    Add(parsed, Severity::Error, true, "count 0: the editor refuses a set without pictures");
  }
  return true;
}

void AddSidesAbove255(ParsedSet& parsed, std::size_t p, const std::uint8_t* record) {
  const std::uint16_t width = Word(record);
  const std::uint16_t height = Word(record + 2);
  if (width > QepMaxPictureSide || height > QepMaxPictureSide) {
    AddSidesAbove255(parsed, p, width, height);
  }
}

// A broken link is reported after every problem of the records themselves.
void AddBrokenLink(std::vector<SetProblem>& links, std::size_t p, std::uint8_t next,
                   std::uint16_t count) {
  links.push_back({Severity::Error, false,
                   PictureLabel(p) + "links to " + std::to_string(next) +
                       ", beyond the last picture " + std::to_string(count - 1)});
}

// Walks the records one after another, since each one's start depends on the lengths of those
// before it. The view is taken by reference because more can replace it with a longer one, which
// the caller then needs for the trailing bytes.
void ParseRecords(std::span<const std::uint8_t>& bytes, std::size_t recordLimit,
                  const RecordSink* take, const MoreBytes& more, ParsedSet& parsed) {
  const std::size_t wanted = std::min<std::size_t>(parsed.count, recordLimit);
  if (take == nullptr) parsed.set.records.reserve(wanted);
  std::vector<SetProblem> links;
  std::size_t offset = QepHeaderBytes;
  std::size_t size = bytes.size();
  // False when the bytes end before end.
  const auto reach = [&](std::size_t end) {
    // More is asked once for each missing end; if the answer is still too short, the set counts as
    // truncated there.
    if (size < end && more) {
      bytes = more(end);
      size = bytes.size();
    }
    return size >= end;
  };
  for (std::size_t p = 0; p < wanted; ++p) {
    // Two steps are needed: the seven header bytes must be at hand before the sides can be read,
    // and only the sides tell how far the pixels reach.
    const bool headerComplete = reach(offset + QepRecordHeaderBytes);
    const std::uint8_t* record = bytes.data() + offset;
    const std::size_t length = headerComplete ? RecordBytes(record) : QepRecordHeaderBytes;
    if (headerComplete) AddSidesAbove255(parsed, p, record);
    if (!reach(offset + length)) {
      // Without its whole header the record's length is known only to be at least that.
      parsed.end = SetEnd::ShortRecord;
      Add(parsed, Severity::Error, true,
          PictureLabel(p) + "truncated record at byte " + std::to_string(size) +
              ": the record at byte " + std::to_string(offset) + " needs " +
              (headerComplete ? "" : "at least ") + std::to_string(length) + " bytes");
      break;
    }
    const SetRecord parsedRecord{Word(record), Word(record + 2), record[4], record[5], record[6],
                                 bytes.subspan(offset + QepRecordHeaderBytes,
                                               length - QepRecordHeaderBytes)};
    // A link of 0 ends the chain and is valid. In a set of 3 pictures 1 and 2 are valid too, and 3
    // is the first broken link.
    if (parsedRecord.next != 0 && parsedRecord.next >= parsed.count) {
      AddBrokenLink(links, p, parsedRecord.next, parsed.count);
    }
    if (take != nullptr) {
      (*take)(p, parsedRecord);
    } else {
      parsed.set.records.push_back(parsedRecord);
    }
    offset += length;
    parsed.recordsEnd = offset;
  }
  // A truncated record has already set the end to ShortRecord, which must not be overwritten by
  // the limit.
  if (parsed.end == SetEnd::AllRecords && wanted < parsed.count) parsed.end = SetEnd::RecordLimit;
  parsed.problems.insert(parsed.problems.end(), std::make_move_iterator(links.begin()),
                         std::make_move_iterator(links.end()));
}

// Bytes after the last record.
void AddTrailing(std::span<const std::uint8_t> bytes, std::uint64_t fileSize, ParsedSet& parsed) {
  // After any other end the remaining bytes may be records not parsed, so they are not called
  // trailing.
  if (parsed.end != SetEnd::AllRecords) return;
  // The number comes from the file's size and the view from the bytes at hand, so the view can be
  // shorter: a file of 1,000 bytes whose records end at 900 counts 100 even when none of them was
  // read.
  parsed.trailingBytes = fileSize - parsed.recordsEnd;
  parsed.set.trailing = bytes.subspan(static_cast<std::size_t>(parsed.recordsEnd));
  if (parsed.Loadable() && parsed.trailingBytes > 0) {
    Add(parsed, Severity::Warning, false,
        std::to_string(parsed.trailingBytes) +
            " bytes after the last record: the editor ignores them and a save drops them");
  }
}

ParsedSet Parse(std::span<const std::uint8_t> bytes, std::uint64_t fileSize,
                std::size_t recordLimit, const RecordSink* take, const MoreBytes& more) {
  ParsedSet parsed;
  if (ParseHeader(bytes, parsed)) {
    ParseRecords(bytes, recordLimit, take, more, parsed);
    // The size is raised to at least the bytes at hand, which keeps the subtraction of recordsEnd
    // from going below zero.
    AddTrailing(bytes, std::max<std::uint64_t>(fileSize, bytes.size()), parsed);
  }
  return parsed;
}

}  // namespace

bool ParsedSet::Loadable() const {
  return std::none_of(problems.begin(), problems.end(),
                      [](const SetProblem& p) { return p.stopsLoading; });
}

bool ParsedSet::HasErrors() const {
  return std::any_of(problems.begin(), problems.end(),
                     [](const SetProblem& p) { return p.severity == Severity::Error; });
}

ParsedSet ParseSet(std::span<const std::uint8_t> bytes, std::uint64_t fileSize,
                   std::size_t recordLimit) {
  return Parse(bytes, fileSize, recordLimit, nullptr, {});
}

ParsedSet ParseSet(std::span<const std::uint8_t> bytes, std::uint64_t fileSize,
                   std::size_t recordLimit, const RecordSink& take, const MoreBytes& more) {
  return Parse(bytes, fileSize, recordLimit, &take, more);
}

SetBytes StartSetOfSize(const StreamRead& read, std::uint64_t size) {
  std::array<std::uint8_t, QepHeaderBytes> header{};
  const std::size_t headerRead = read(header);
  // A limit of 0 parses the header alone, which gives the count without touching a record.
  const ParsedSet start = ParseSet(std::span(header).first(headerRead), headerRead, 0);
  const bool headerWhole = start.end != SetEnd::WrongMagic && start.end != SetEnd::ShortHeader;
  // With a count of 1 the most is 11 + 65,542 = 65,553 bytes, so a file of a million bytes gets no
  // more room than that. Without a whole, valid header the room is just what was read, and
  // ReadSetOn then reads nothing.
  const std::uint64_t most = headerWhole ? LargestSetBytes(start.count) : headerRead;
  const auto capacity = static_cast<std::size_t>(std::min<std::uint64_t>(
      {std::max<std::uint64_t>(size, headerRead), most, std::numeric_limits<std::size_t>::max()}));
  // The buffer starts uninitialised; length marks how much of it is filled, and View shows no more
  // than that.
  SetBytes set{std::make_unique_for_overwrite<std::uint8_t[]>(capacity), headerRead, capacity,
               size};
  std::copy_n(header.begin(), headerRead, set.bytes.get());
  return set;
}

std::span<const std::uint8_t> ReadSetOn(SetBytes& set, const StreamRead& read, std::size_t end) {
  constexpr std::size_t StepBytes = std::size_t{1} << 20;
  while (set.length < std::min(end, set.capacity)) {
    // A small request is widened to a megabyte to save reads, then cut to the room left so that
    // the buffer is never overrun.
    const std::size_t step = std::min(std::max(end - set.length, StepBytes),
                                      set.capacity - set.length);
    const std::size_t got = read({set.bytes.get() + set.length, step});
    set.length += got;
    if (got < step) {
      // A file that has shrunk since its size was taken ends where the read did.
      set.capacity = set.length;
      set.fileSize = set.length;
    }
  }
  return set.View();
}

SetBytes ReadSetOfSize(const StreamRead& read, std::uint64_t size) {
  SetBytes set = StartSetOfSize(read, size);
  ReadSetOn(set, read, set.capacity);
  return set;
}

SetBytes ReadSetFromStream(const StreamRead& read, std::size_t recordLimit) {
  std::vector<std::uint8_t> bytes;
  // False once the stream has ended.
  const auto take = [&](std::size_t count) {
    const std::size_t start = bytes.size();
    bytes.resize(start + count);
    const std::size_t got = read(std::span(bytes).subspan(start));
    // Shrinking back to what arrived leaves a partial record in place without invented zeros, so a
    // later parse reports the truncation at the right byte.
    bytes.resize(start + got);
    return got == count;
  };
  if (take(QepHeaderBytes)) {
    const ParsedSet header = ParseSet(bytes, bytes.size(), 0);
    // With a wrong magic the count means nothing, so nothing beyond the header is taken from the
    // stream.
    const std::size_t records = header.end == SetEnd::WrongMagic
                                    ? 0
                                    : std::min<std::size_t>(header.count, recordLimit);
    for (std::size_t p = 0; p < records; ++p) {
      const std::size_t start = bytes.size();
      if (!take(QepRecordHeaderBytes)) break;
      // The record is found by its index because the resize in take may have moved the vector.
      if (!take(RecordBytes(bytes.data() + start) - QepRecordHeaderBytes)) break;
    }
  }
  SetBytes set{std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size()), bytes.size(),
               bytes.size(), bytes.size()};
  std::copy(bytes.begin(), bytes.end(), set.bytes.get());
  return set;
}

void WriteSet(const SetModel& set,
              const std::function<void(std::span<const std::uint8_t>)>& put) {
  // Records are gathered into large pieces: thousands of small writes cost more than the data.
  constexpr std::size_t PieceBytes = std::size_t{1} << 20;
  std::vector<std::uint8_t> piece;
  // Before a record is added the piece is below a megabyte, so room for one largest record on top
  // avoids reallocation in the loop.
  piece.reserve(PieceBytes + QepRecordHeaderBytes + 65535);
  const auto word = [&](std::uint16_t value) {
    piece.push_back(static_cast<std::uint8_t>(value));
    piece.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  piece.insert(piece.end(), set.magic.begin(), set.magic.end());
  word(static_cast<std::uint16_t>(set.records.size()));
  piece.insert(piece.end(), set.headerExtra.begin(), set.headerExtra.end());
  for (const SetRecord& record : set.records) {
    word(record.width);
    word(record.height);
    piece.insert(piece.end(), {record.next, record.speed, record.extra});
    const std::size_t stored = QepPixelCount(record.width, record.height);
    // A record of 4 x 4 stores 16 bytes: a view of 10 is followed by six zeros, and a view of 20
    // is cut. This keeps the record's length in step with its sides, by which a reader finds the
    // next one.
    const auto pixels = record.pixels.first(std::min(stored, record.pixels.size()));
    piece.insert(piece.end(), pixels.begin(), pixels.end());
    piece.resize(piece.size() + (stored - pixels.size()));
    if (piece.size() >= PieceBytes) {
      // The piece is reused right after the call, so put must use or copy the bytes before it
      // returns.
      put(piece);
      piece.clear();
    }
  }
  piece.insert(piece.end(), set.trailing.begin(), set.trailing.end());
  // The last call is made even when the piece is empty, as after a record that just filled one.
  put(piece);
}

std::vector<std::uint8_t> SetFileBytes(const SetModel& set) {
  std::vector<std::uint8_t> bytes;
  WriteSet(set, [&](std::span<const std::uint8_t> piece) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  });
  return bytes;
}
