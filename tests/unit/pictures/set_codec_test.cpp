/*
 * Checks that picture sets are parsed, reported on, written and read from streams or files of
 * known size, byte for byte. Most tests build a file image with QepBytes, often cut it short or
 * pad it, and compare the parse with the values that went in. ParseSet works on bytes already in
 * memory, while the read functions decide how many bytes to fetch, so the later tests count calls
 * and bytes taken and then parse what was read. The parsed records are views, so the byte buffers
 * have to outlive them.
 */
#include "pictures/set_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/qep_bytes.h"

namespace {

// Puts the severity into the text, so that one comparison covers the order, severity and wording
// of the problems.
std::vector<std::string> Messages(const ParsedSet& parsed) {
  std::vector<std::string> messages;
  for (const SetProblem& problem : parsed.problems) {
    messages.push_back((problem.severity == Severity::Error ? "error: " : "warning: ") +
                       problem.message);
  }
  return messages;
}

// The records start at bytes 11, 24 and 31: a header of 11 bytes, then 7 bytes of record header
// and 6, 0 and 2 pixels, which ends them at byte 40. The picture of width 0 takes up its record
// header alone and raises no problem.
TEST(SetCodec, ParseGivesTheHeaderTheRecordsAsViewsAndTheTrailingBytes) {
  QepFile file;
  file.magic = "QEPv3";
  file.headerExtra = {9, 8, 7, 6};
  file.records = {Linked(3, 2, 1), Linked(0, 5, 0), Linked(2, 1, 0)};
  file.records[0].speed = 4;
  file.records[0].extra = 0xAB;
  file.trailing = {1, 2, 3};
  const std::vector<std::uint8_t> bytes = QepBytes(file);
  const ParsedSet parsed = ParseSet(bytes);

  EXPECT_EQ(parsed.end, SetEnd::AllRecords);
  EXPECT_EQ(parsed.set.magic, "QEPv3");
  EXPECT_EQ(parsed.count, 3);
  EXPECT_EQ(parsed.set.headerExtra, file.headerExtra);
  ASSERT_EQ(parsed.set.records.size(), 3u);
  std::size_t offset = QepHeaderBytes;
  for (std::size_t p = 0; p < 3; ++p) {
    const SetRecord& record = parsed.set.records[p];
    const QepRecord& expected = file.records[p];
    EXPECT_EQ(record.width, expected.width);
    EXPECT_EQ(record.height, expected.height);
    EXPECT_EQ(record.next, expected.next);
    EXPECT_EQ(record.speed, expected.speed);
    EXPECT_EQ(record.extra, expected.extra);
    offset += QepRecordHeaderBytes;
    EXPECT_EQ(record.pixels.data(), bytes.data() + offset);  // a view, not a copy
    EXPECT_EQ(std::vector(record.pixels.begin(), record.pixels.end()), expected.pixels);
    offset += expected.pixels.size();
  }
  EXPECT_EQ(parsed.recordsEnd, offset);
  EXPECT_EQ(parsed.trailingBytes, 3u);
  EXPECT_EQ(std::vector(parsed.set.trailing.begin(), parsed.set.trailing.end()), file.trailing);
  EXPECT_EQ(Messages(parsed),
            std::vector<std::string>{"warning: 3 bytes after the last record: the editor ignores "
                                     "them and a save drops them"});
}

struct ProblemCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  SetEnd end;
  std::vector<std::string> messages;
};

// Size warnings come as each record is parsed. Links are judged after the last record, so the
// error for picture 0 follows the warning for picture 1, and trailing bytes come last. The magic
// is judged as soon as its 5 bytes are there: 6 bytes with a wrong one give WrongMagic, not
// ShortHeader.
TEST(SetCodec, ProblemsInFileOrderAndWhereParsingEnds) {
  QepFile sound;
  sound.records = {Linked(2, 2, 1), Linked(3, 3, 0)};
  const std::vector<std::uint8_t> good = QepBytes(sound);  // 11 + 11 + 16 bytes
  QepFile wrongMagic = sound;
  wrongMagic.magic = "QEP\x01\"";
  QepFile tolerated = sound;
  tolerated.records = {Linked(256, 1, 9), Linked(1, 300, 0)};
  tolerated.trailing = {0, 0};
  QepFile empty;
  // With count 0 this byte brings no warning of its own: the count is the one problem reported.
  empty.trailing = {5};
  const std::vector<ProblemCase> cases = {
      {"sound", good, SetEnd::AllRecords, {}},
      {"empty file", {}, SetEnd::ShortHeader,
       {"error: truncated header at byte 0: the header needs 11 bytes"}},
      {"short of the magic", Cut(good, 3), SetEnd::ShortHeader,
       {"error: truncated header at byte 3: the header needs 11 bytes"}},
      {"wrong magic, before the size", Cut(QepBytes(wrongMagic), 6), SetEnd::WrongMagic,
       {"error: wrong magic \"QEP\\x01\\x22\", expected \"QEPv4\" or \"QEPv3\""}},
      {"record header cut", Cut(good, 14), SetEnd::ShortRecord,
       {"error: picture 0: truncated record at byte 14: the record at byte 11 needs at least 7 "
        "bytes"}},
      {"pixels cut", Cut(good, good.size() - 1), SetEnd::ShortRecord,
       {"error: picture 1: truncated record at byte 37: the record at byte 22 needs 16 bytes"}},
      {"count 0 with bytes after it", QepBytes(empty), SetEnd::AllRecords,
       {"error: count 0: the editor refuses a set without pictures"}},
      {"tolerated", QepBytes(tolerated), SetEnd::AllRecords,
       {"warning: picture 0: width 256 above 255: the editor draws it from its width mod 256",
        "warning: picture 1: height 300 above 255: the editor draws it from its height mod 256",
        "error: picture 0: links to 9, beyond the last picture 1",
        "warning: 2 bytes after the last record: the editor ignores them and a save drops them"}},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedSet parsed = ParseSet(c.bytes);
    EXPECT_EQ(parsed.end, c.end);
    EXPECT_EQ(Messages(parsed), c.messages);
    // An error does not by itself prevent loading: the tolerated set has a link beyond its end and
    // is still loadable. Count 0 is not, although its parse ends with AllRecords.
    const bool stops = c.end != SetEnd::AllRecords || parsed.count == 0;
    EXPECT_EQ(parsed.Loadable(), !stops);
  }
}

// A thumbnail hands the header and the first record of a larger file: nothing is truncated, and
// neither links nor trailing bytes of records not parsed are judged.
TEST(SetCodec, APrefixParsesAsFarAsTheLimitAndTheFileSizeCountsTheTrailingBytes) {
  QepFile file;
  file.records = {Linked(4, 4, 1), Linked(3, 3, 0), Linked(2, 2, 200)};
  file.trailing = {1, 2, 3, 4};
  const std::vector<std::uint8_t> bytes = QepBytes(file);
  const std::size_t firstEnd = QepHeaderBytes + QepRecordHeaderBytes + 16;

  // The prefix ends after 11 + 7 + 16 = 34 of 65 bytes. The record limit of 1 stops the parse
  // there, so the 31 bytes left are not taken for trailing bytes and the link to 200 goes
  // unreported.
  const ParsedSet first = ParseSet(std::span(bytes).first(firstEnd), bytes.size(), 1);
  EXPECT_EQ(first.end, SetEnd::RecordLimit);
  EXPECT_EQ(first.count, 3);
  ASSERT_EQ(first.set.records.size(), 1u);
  EXPECT_EQ(first.recordsEnd, firstEnd);
  EXPECT_EQ(first.trailingBytes, 0u);
  EXPECT_TRUE(first.problems.empty());

  // The records whole but the trailing bytes left unread: counted from the size all the same.
  const std::size_t recordsEnd = bytes.size() - file.trailing.size();
  const ParsedSet whole = ParseSet(std::span(bytes).first(recordsEnd), bytes.size() + 1000);
  EXPECT_EQ(whole.end, SetEnd::AllRecords);
  // The records end at byte 61 and the size given is 65 + 1000, hence 1004 trailing bytes. The
  // view stays empty because none of them were handed over.
  EXPECT_EQ(whole.trailingBytes, 1004u);
  EXPECT_TRUE(whole.set.trailing.empty());
  EXPECT_EQ(Messages(whole),
            (std::vector<std::string>{"error: picture 2: links to 200, beyond the last picture 2",
                                      "warning: 1004 bytes after the last record: the editor "
                                      "ignores them and a save drops them"}));
}

TEST(SetCodec, WhatIsParsedWritesBackAsTheSameBytes) {
  // A fixed seed gives the same number sequence in each run, so a failing round can be repeated.
  // The trailing bytes, none in round 0 and 19 in the last, must come back from the writer too.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    QepFile file = RandomSet(random, round * 3 + 1);
    file.magic = round % 2 == 0 ? "QEPv4" : "QEPv3";
    file.trailing.assign(static_cast<std::size_t>(round), 0x5A);
    const std::vector<std::uint8_t> bytes = QepBytes(file);
    EXPECT_EQ(SetFileBytes(ParseSet(bytes).set), bytes) << "round " << round;
  }
  // Pictures of 65,535 x 65,535 that hold one pixel: the count wraps in 16 bits both ways.
  const std::vector<std::uint8_t> wrapped = QepBytes(WrappedSizesSet());
  // 65,535 is -1 in 16 bits, and -1 times -1 is 1, so parser and writer must both take one pixel
  // for each such picture.
  EXPECT_EQ(SetFileBytes(ParseSet(wrapped).set), wrapped);
}

// Both records are given three pixels. The 2 x 2 picture needs four and is filled up with a 0; the
// 1 x 2 picture needs two and loses the third. Without this the next record would not start where
// a reader of the sides expects it.
TEST(SetCodec, TheWriterStoresThePixelCountTheSidesGive) {
  const std::vector<std::uint8_t> three = {1, 2, 3};
  SetModel set;
  set.records = {{2, 2, 1, 2, 3, three}, {1, 2, 0, 0, 0, three}};
  const std::vector<std::uint8_t> expected = {'Q', 'E', 'P', 'v', '4', 2, 0, 0, 0, 0, 0,
                                              2,   0,   2,   0,   1,   2, 3, 1, 2, 3, 0,
                                              1,   0,   2,   0,   0,   0, 0, 1, 2};
  EXPECT_EQ(SetFileBytes(set), expected);
}

// Pieces handed out as they fill, so that a large set is never held twice.
TEST(SetCodec, TheWriterHandsOutPiecesOfAboutAMegabyte) {
  const std::vector<std::uint8_t> pixels(255 * 255, 9);
  SetModel set;
  // All 100 records view the same 65,025 bytes, so the test itself needs little memory for a set
  // of about 6.5 million bytes.
  set.records.assign(100, SetRecord{255, 255, 0, 0, 0, pixels});
  std::vector<std::size_t> pieces;
  std::size_t total = 0;
  WriteSet(set, [&](std::span<const std::uint8_t> piece) {
    pieces.push_back(piece.size());
    total += piece.size();
  });
  EXPECT_EQ(total, QepHeaderBytes + 100 * (QepRecordHeaderBytes + pixels.size()));
  EXPECT_GE(pieces.size(), 6u);
  // A piece may pass one megabyte by the record that fills it, so the bound is two.
  for (const std::size_t size : pieces) EXPECT_LE(size, std::size_t{1} << 21);
}

// Bytes taken from a stream cannot be put back, so reading past the set would swallow what
// follows, here the word after it. The first record alone ends at 11 + 7 + 9 = 27 bytes.
TEST(SetCodec, AStreamIsReadAsFarAsTheRecordsGo) {
  QepFile file;
  file.records = {Linked(3, 3, 1), Linked(2, 5, 0)};
  const std::vector<std::uint8_t> set = QepBytes(file);
  std::vector<std::uint8_t> stream = set;
  stream.insert(stream.end(), {'n', 'e', 'x', 't'});
  QepFile wrong = file;
  wrong.magic = "GIF89";

  struct Case {
    const char* name;
    std::vector<std::uint8_t> stream;
    std::size_t limit;
    std::size_t expected;  // bytes taken from the stream's start
  };
  const std::vector<Case> cases = {
      {"whole set", stream, AllSetRecords, set.size()},
      {"first record", stream, 1, QepHeaderBytes + QepRecordHeaderBytes + 9},
      {"header only", stream, 0, QepHeaderBytes},
      {"wrong magic: the header and no more", QepBytes(wrong), AllSetRecords, QepHeaderBytes},
      {"cut in a record", Cut(set, set.size() - 2), AllSetRecords, set.size() - 2},
      {"cut in the header", Cut(set, 4), AllSetRecords, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t at = 0;
    std::size_t reads = 0;
    const SetBytes read = ReadSetFromStream(
        [&](std::span<std::uint8_t> into) {
          ++reads;
          // Gives fewer bytes than asked for near the end and 0 once the stream is used up, which
          // is how the reader learns of a cut.
          const std::size_t count = std::min(into.size(), c.stream.size() - at);
          std::copy_n(c.stream.begin() + static_cast<long>(at), count, into.begin());
          at += count;
          return count;
        }, c.limit);
    EXPECT_EQ(at, c.expected);
    EXPECT_EQ(std::vector(read.View().begin(), read.View().end()), Cut(c.stream, c.expected));
    // One read for the header and at most two for each record, its header and its pixels.
    EXPECT_LE(reads, 1 + 2 * file.records.size());
  }
}

// A reader over bytes that counts its calls.
struct ByteSource {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  std::size_t calls = 0;
  std::size_t operator()(std::span<std::uint8_t> into) {
    ++calls;
    // Changes its own position and count, so the tests pass it with std::ref; a copy would advance
    // while the original stayed at 0.
    const std::size_t count = std::min(into.size(), bytes.size() - at);
    std::copy_n(bytes.begin() + static_cast<long>(at), count, into.begin());
    at += count;
    return count;
  }
};

TEST(SetCodec, AFileOfKnownSizeIsReadInTwoReadsAndNoFurtherThanItsRecordsCanReach) {
  QepFile file;
  file.records = {Linked(3, 3, 0)};
  const std::vector<std::uint8_t> set = QepBytes(file);
  std::vector<std::uint8_t> padded = set;
  padded.resize(QepHeaderBytes + QepRecordHeaderBytes + 65535 + 5000, 0xAA);  // trailing bytes

  ByteSource source{padded};
  const SetBytes read = ReadSetOfSize(std::ref(source), padded.size());
  EXPECT_EQ(source.calls, 2u);
  // The header read gives a count of 1, and a 16-bit pixel count lets one record reach 11 + 7 +
  // 65,535 bytes. The second read stops there, though the real record ends at byte 27.
  EXPECT_EQ(read.length, LargestSetBytes(1));  // what one record can reach, not the 5,000 after
  EXPECT_EQ(read.fileSize, padded.size());
  const ParsedSet parsed = ParseSet(read.View(), read.fileSize);
  EXPECT_EQ(parsed.end, SetEnd::AllRecords);
  EXPECT_EQ(parsed.trailingBytes, padded.size() - set.size());

  // A file shorter than its size said when it was taken ends where the read did.
  ByteSource shrunk{Cut(set, set.size() - 2)};
  const SetBytes cut = ReadSetOfSize(std::ref(shrunk), set.size());
  EXPECT_EQ(cut.length, set.size() - 2);
  // The size is corrected to the 25 bytes that were there. With the old 27 the later parse would
  // work from a size the file no longer has.
  EXPECT_EQ(cut.fileSize, set.size() - 2);
  EXPECT_EQ(ParseSet(cut.View(), cut.fileSize).end, SetEnd::ShortRecord);

  // A wrong magic: nothing after the header is read.
  QepFile wrong = file;
  wrong.magic = "QEPv5";
  ByteSource refused{QepBytes(wrong)};
  EXPECT_EQ(ReadSetOfSize(std::ref(refused), refused.bytes.size()).length, QepHeaderBytes);
}

// Records parsed as they are read give the parse of the bytes read at once, in few reads.
TEST(SetCodec, ASetReadOnAsItIsParsedParsesAsIfReadWhole) {
  // Large enough to need several reads: 3000 records of 7 + 900 = 907 bytes make about 2.7
  // million. The last picture, 300 wide, adds a warning, so the comparison of the problems has
  // something to compare.
  QepFile file;
  for (int p = 0; p < 3000; ++p) file.records.push_back(Linked(30, 30, p % 2 == 0 ? 1 : 200));
  file.records.push_back(Linked(300, 2, 0));
  file.trailing = {1, 2, 3};
  const std::vector<std::uint8_t> set = QepBytes(file);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // what the file holds when it is read
  };
  // Cutting 700 bytes removes the 3 trailing bytes, the last record of 607 and 90 bytes of the one
  // before. The other cut leaves 3 of the 7 header bytes of picture 1000.
  const std::vector<Case> cases = {
      {"whole", set},
      {"shrunk inside a record since its size was taken", Cut(set, set.size() - 700)},
      {"shrunk inside a record header", Cut(set, QepHeaderBytes + 1000 * 907 + 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteSource source{c.bytes};
    SetBytes read = StartSetOfSize(std::ref(source), set.size());
    std::vector<std::size_t> taken;
    const auto take = [&](std::size_t p, const SetRecord&) { taken.push_back(p); };
    // The size passed is the one taken before the file shrank, in both parses, so the cut must be
    // found from the reads and not from the size.
    const ParsedSet parsed =
        ParseSet(read.View(), set.size(), AllSetRecords, take,
                 [&](std::size_t end) { return ReadSetOn(read, std::ref(source), end); });
    const ParsedSet whole = ParseSet(c.bytes, set.size());
    EXPECT_EQ(parsed.end, whole.end);
    EXPECT_EQ(parsed.recordsEnd, whole.recordsEnd);
    EXPECT_EQ(parsed.trailingBytes, whole.trailingBytes);
    EXPECT_EQ(parsed.problems, whole.problems);
    EXPECT_EQ(taken.size(), whole.set.records.size());
    EXPECT_LE(source.calls, 2 + c.bytes.size() / (std::size_t{1} << 20) + 1);
  }
}

}  // namespace
