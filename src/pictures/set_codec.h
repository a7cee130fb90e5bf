#pragma once
// The QEP picture-set file on bytes: its one parser and its one writer. It knows nothing of files;
// whoever reads or writes a set hands it the bytes, or takes them from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view QepMagicV4 = "QEPv4";  // the one that is written
inline constexpr std::string_view QepMagicV3 = "QEPv3";  // read like version 4

// Magic, then the 16-bit picture count, then the four bytes of HeaderExtra.
inline constexpr std::size_t QepHeaderBytes = 11;
inline constexpr std::size_t QepCountEnd = 7;  // the magic and the count: what a probe reads
// Width and height (16 bits each), next, speed, extra; the pixels follow.
inline constexpr std::size_t QepRecordHeaderBytes = 7;

// The largest width or height that a block's dimension bytes hold.
inline constexpr std::uint16_t QepMaxPictureSide = 255;

constexpr bool IsQepMagic(std::string_view five) {
  return five == QepMagicV4 || five == QepMagicV3;
}

// The pixel bytes a record holds: width x height counted in 16 bits, the product's low 16 bits.
constexpr std::uint16_t QepPixelCount(std::uint16_t width, std::uint16_t height) {
  return static_cast<std::uint16_t>(std::uint32_t{width} * height);
}

// One picture record: its sides, its three frame attributes and its pixels.
struct SetRecord {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t next = 0;
  std::uint8_t speed = 0;
  std::uint8_t extra = 0;
  // QepPixelCount(width, height) bytes in a parsed record. The writer stores that many whatever
  // the view holds: those it lacks as 0, those beyond it not at all.
  std::span<const std::uint8_t> pixels;
};

// A set as the file holds it. The writer writes at most 65,535 records.
struct SetModel {
  std::string magic = std::string(QepMagicV4);  // five bytes
  std::array<std::uint8_t, 4> headerExtra{};
  std::vector<SetRecord> records;
  std::span<const std::uint8_t> trailing;  // written after the last record
};

enum class Severity { Error, Warning };

struct SetProblem {
  Severity severity;
  bool stopsLoading;  // the editor does not get the set into its tables
  std::string message;
  friend bool operator==(const SetProblem&, const SetProblem&) = default;
};

// Where parsing stopped.
enum class SetEnd {
  AllRecords,   // every record the count announces
  RecordLimit,  // as many records as were asked for
  WrongMagic,   // five bytes that are neither magic
  ShortHeader,  // the file ends inside the header
  ShortRecord,  // the file ends inside a record
};

struct ParsedSet {
  // The file's first five bytes (as many as there are), the count and the records parsed; the
  // records' pixels and the trailing bytes view the bytes parsed.
  SetModel set;
  std::uint16_t count = 0;
  SetEnd end = SetEnd::AllRecords;
  std::uint64_t recordsEnd = 0;     // where the last record parsed ends
  std::uint64_t trailingBytes = 0;  // after the last record, when all of them were parsed
  std::vector<SetProblem> problems;  // in file order

  bool Loadable() const;
  bool HasErrors() const;
};

inline constexpr std::size_t AllSetRecords = std::numeric_limits<std::size_t>::max();

// bytes are the first bytes of a file of fileSize bytes (at least bytes.size()), enough for the
// header and the records to be parsed, at most recordLimit of them: a thumbnail may hand the
// header and the first record only. Whatever they lack is where the file is truncated.
ParsedSet ParseSet(std::span<const std::uint8_t> bytes, std::uint64_t fileSize,
                   std::size_t recordLimit = AllSetRecords);
inline ParsedSet ParseSet(std::span<const std::uint8_t> bytes) {
  return ParseSet(bytes, bytes.size());
}
// The same parse of every record, each handed to take as it is parsed in place of being kept in
// set.records: for a reader that makes records of its own while their bytes are at hand.
using RecordSink = std::function<void(std::size_t position, const SetRecord& record)>;
// Where the records reach beyond bytes, more is asked for the bytes up to that end and returns
// all those at hand then, from the same start: the records are parsed as they are read.
using MoreBytes = std::function<std::span<const std::uint8_t>(std::size_t end)>;
ParsedSet ParseSet(std::span<const std::uint8_t> bytes, std::uint64_t fileSize,
                   std::size_t recordLimit, const RecordSink& take, const MoreBytes& more = {});

// A set's bytes as read from a file, or the first of them, and the file's size.
struct SetBytes {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t length = 0;    // read so far
  std::size_t capacity = 0;  // what bytes has room for, and the most that is read
  std::uint64_t fileSize = 0;
  std::span<const std::uint8_t> View() const { return {bytes.get(), length}; }
};

// read fills the span it is given, or as much of it as the file still holds, and returns how
// much it filled.
using StreamRead = std::function<std::size_t(std::span<std::uint8_t>)>;
// A file of a known size: the header, then at once all that its records can need. Bytes beyond
// can only be trailing ones, which the size counts; they are not read.
SetBytes ReadSetOfSize(const StreamRead& read, std::uint64_t size);
// The same reading in two halves: the header and room for all that the records can need; then on
// into that room as far as end at least, a megabyte or more at a time, for a parse that takes
// each step's records while their bytes are still in the cache. Returns all that is read.
SetBytes StartSetOfSize(const StreamRead& read, std::uint64_t size);
std::span<const std::uint8_t> ReadSetOn(SetBytes& set, const StreamRead& read, std::size_t end);
// A stream: read as far as the header and at most recordLimit records go, and no further, since
// what follows them belongs to the stream's next reader.
SetBytes ReadSetFromStream(const StreamRead& read, std::size_t recordLimit = AllSetRecords);

// The longest a set of count records can be, each of 65,535 pixels: whatever a file holds beyond
// can only be trailing bytes.
constexpr std::uint64_t LargestSetBytes(std::uint16_t count) {
  return QepHeaderBytes + std::uint64_t{count} * (QepRecordHeaderBytes + 65535);
}

// The file's bytes, handed to put in order in pieces of up to a megabyte and the records' pixels.
void WriteSet(const SetModel& set,
              const std::function<void(std::span<const std::uint8_t>)>& put);
std::vector<std::uint8_t> SetFileBytes(const SetModel& set);
