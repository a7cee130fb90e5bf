/*
 * Writes picture sets to a temporary folder, loads them into the global tables and compares the
 * tables, the file saved again or the way the program ended with what the bytes call for. A
 * QepFile in memory gives the file to load and, once edited, the bytes a save should write. The
 * set's name, count and tables are shared globals, so the fixture resets them around each test,
 * and the name must be set before a load or save. Other tests count the reads made, or run a
 * failure under a resource limit in a child process.
 */
#include "pictures/picture_set.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "driver/start_up.h"
#include "support/address_sanitizer.h"
#include "support/program_exit.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace {

class PictureSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPictureSet();
    ResetStartUp();
    // Set after both resets, so that the test's own file is the one in force.
    PictureSetName = folder / "set.qep";
  }
  void TearDown() override {
    ResetPictureSet();
    ResetStartUp();
  }

  // The start-up's use of the two operations.
  void ProbeAndLoad() {
    ReadPictureSet();
  }

  TempFolder folder;
  // Turns the end of the program into a ProgramExit exception, which a test can catch and inspect.
  CatchProgramExit catchExit;
};

// A runtime error has its code as the exit status too. A wrong magic ends with status 1 and no
// runtime error, hence the code 0.
struct EndCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int status;
  std::uint16_t runtimeErrorCode;
  bool reportsWrongMagic;
};

// Made from a plain literal, the view stops at the first zero byte; text that contains zeros needs
// a view with an explicit length.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The file is 47 bytes: 11 of header, then 7 + 6 for the first record and 7 + 16 for the second.
QepFile TwoPictures() {
  QepFile file;
  file.records = {PatternRecord(3, 2, 1), PatternRecord(4, 4, 2)};
  return file;
}

// The cuts follow the layout: 5 bytes of magic, 2 of count and 4 of header extra make 11, then
// each record has 7 bytes of sides and attributes before its pixels. A file too short for the
// magic counts as cut off, not as having the wrong magic.
std::vector<EndCase> EndCases() {
  const std::vector<std::uint8_t> good = QepBytes(TwoPictures());
  auto cut = [&](std::size_t length) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(length));
  };
  // Replaces the magic alone, so nothing else in the file can be the reason for the refusal.
  auto withMagic = [&](std::string_view magic) {
    std::vector<std::uint8_t> bytes = good;
    std::copy(magic.begin(), magic.end(), bytes.begin());
    return bytes;
  };
  std::vector<std::uint8_t> countTooLarge = good;
  // The count starts at byte 5, after the magic. It now promises a third record that the file does
  // not have.
  countTooLarge[5] = 3;
  return {
      {"empty file", {}, 100, 100, false},
      {"shorter than the magic", Bytes("QEP"), 100, 100, false},
      {"half a count", Bytes("QEPv4\x01"), 100, 100, false},
      {"no header extra", cut(7), 100, 100, false},
      {"record cut in its width", cut(12), 100, 100, false},
      {"record cut in its attributes", cut(17), 100, 100, false},
      {"record cut in its pixels", cut(11 + 7 + 5), 100, 100, false},
      {"second record missing", cut(11 + 7 + 6), 100, 100, false},
      {"count larger than the records", countTooLarge, 100, 100, false},
      {"lower-case magic", withMagic("qepv4"), 1, 0, true},
      {"one letter in the wrong case", withMagic("QEPV4"), 1, 0, true},
      {"version 5", withMagic("QEPv5"), 1, 0, true},
      {"version 2", withMagic("QEPv2"), 1, 0, true},
      {"other text", Concat(Bytes("GIF89a"), good), 1, 0, true},
  };
}

TEST_F(PictureSetTest, MalformedSetsEndWithTheirMessageOrRuntimeError) {
  for (const EndCase& c : EndCases()) {
    SCOPED_TRACE(c.name);
    // Each case must start without the tables an earlier one may have filled in part.
    ResetPictureSet();
    WriteBytes(PictureSetName, c.bytes);
    testing::internal::CaptureStderr();
    try {
      ProbeAndLoad();
      // The capture has to end on this path too, since GoogleTest allows only one capture of
      // stderr at a time.
      testing::internal::GetCapturedStderr();
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramExit& exit) {
      const std::string errors = testing::internal::GetCapturedStderr();
      EXPECT_EQ(exit.status, c.status);
      EXPECT_EQ(exit.runtimeErrorCode, c.runtimeErrorCode);
      // With the exit hook in place a runtime error prints nothing. The death tests below remove
      // the hook and check its message.
      EXPECT_EQ(errors, c.reportsWrongMagic ? "Not a valid QEP file, or wrong version.\n" : "");
    }
  }
}

// The first file is given its length, 5 + 2 + 20 = 27, because its count is two zero bytes that
// would otherwise end the text.
TEST_F(PictureSetTest, ProbeReadsOnlyMagicAndCount) {
  // A count of 0 followed by data, and a count with nothing behind it: the probe reports both.
  for (const auto& [bytes, count] :
       std::vector<std::pair<std::vector<std::uint8_t>, int>>{
           {Bytes(std::string_view("QEPv4\0\0junk after the count", 27)), 0},
           {Bytes("QEPv3\xFF\xFF"), 65535}}) {
    WriteBytes(PictureSetName, bytes);
    EXPECT_EQ(ReadPictureCount(), count);
  }
}

TEST_F(PictureSetTest, LoadFillsTablesAndBlocks) {
  QepFile file;
  file.headerExtra = {9, 8, 7, 6};
  // The middle picture has no pixels, so the third record follows directly on its 7 bytes. A
  // loader that skipped too much there would misread the third.
  file.records = {PatternRecord(3, 2, 1), PatternRecord(0, 5, 0), PatternRecord(2, 1, 5)};
  file.records[0].next = 2;
  file.records[0].speed = 4;
  file.records[0].extra = 0xAB;
  file.records[2].speed = 255;
  WriteBytes(PictureSetName, QepBytes(file));
  ProbeAndLoad();

  ASSERT_EQ(PictureCount, 3);
  EXPECT_EQ(HeaderExtra, file.headerExtra);
  // The fifth field starts as a copy of the speed, here 4, and the sixth starts at 1; neither has
  // a place of its own in the file.
  EXPECT_EQ(FrameTable[0], (FrameInfo{0, 0, 2, 4, 4, 1, 0xAB}));
  EXPECT_EQ(FrameTable[1], (FrameInfo{1, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(FrameTable[2], (FrameInfo{2, 2, 0, 255, 255, 1, 0}));
  for (std::size_t p = 0; p < 3; ++p) {
    const Picture& picture = PictureTable[p];
    const QepRecord& record = file.records[p];
    EXPECT_EQ(picture.width, record.width);
    EXPECT_EQ(picture.height, record.height);
    const PixelBlock block = picture.block();
    // For the 3 x 2 picture this is 2 + 6 = 8 bytes.
    ASSERT_EQ(block.size(), 2 + record.pixels.size());
    EXPECT_EQ(block[0], record.width);
    EXPECT_EQ(block[1], record.height);
    EXPECT_TRUE(std::equal(record.pixels.begin(), record.pixels.end(), block.begin() + 2));
  }
}

// The block holds the dimension bytes and the pixels the record holds, never what the dimension
// bytes describe beyond them: a record whose 16-bit pixel count wrapped takes no more memory than
// its bytes in the file.
TEST_F(PictureSetTest, BlocksHoldTheDimensionBytesAndTheRecordsPixelsOnly) {
  // The pixel count is the product of the sides modulo 65,536: 256 x 256 has no pixels, 511 x 129
  // = 65,919 has 383, and 65535 x 65535 has 1.
  const std::vector<std::pair<std::uint16_t, std::uint16_t>> sizes = {
      {0, 0},     {0, 255},     {255, 0},   {1, 1},           {15, 1},    {255, 255},
      {256, 1},   {256, 256},   {256, 255}, {65534, 1},       {65535, 1}, {65535, 65535},
      {255, 256}, {511, 129}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    ResetPictureSet();
    QepFile file;
    // A picture on each side, so that a block reaching past its record would show.
    file.records = {PatternRecord(2, 2, 1), PatternRecord(width, height, 3), PatternRecord(2, 2, 5)};
    WriteBytes(PictureSetName, QepBytes(file));
    ProbeAndLoad();
    for (std::size_t p = 0; p < 3; ++p) {
      const PixelBlock block = PictureTable[p].block();
      const std::vector<std::uint8_t>& pixels = file.records[p].pixels;
      ASSERT_EQ(block.size(), 2 + pixels.size());
      // Only the low byte of a side fits: 511 is stored as 255 and 256 as 0, while the picture's
      // own width and height keep 16 bits.
      EXPECT_EQ(block[0], file.records[p].width % 256);
      EXPECT_EQ(block[1], file.records[p].height % 256);
      EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), block.begin() + 2));
    }
  }
}

TEST_F(PictureSetTest, PositionsBeyond255WrapInTheirFrameInfo) {
  QepFile file;
  for (int p = 0; p < 301; ++p) file.records.push_back(PatternRecord(1, 1, 0));
  WriteBytes(PictureSetName, QepBytes(file));
  ProbeAndLoad();
  ASSERT_EQ(FrameTable.size(), 301u);
  for (const auto& [position, expected] :
       std::vector<std::pair<std::size_t, int>>{{255, 255}, {256, 0}, {300, 44}}) {
    // Both fields are single bytes, so position 300 reads 300 - 256 = 44.
    EXPECT_EQ(FrameTable[position].Position, expected);
    EXPECT_EQ(FrameTable[position].Current, expected);
  }
}

TEST_F(PictureSetTest, LoadThenSaveReproducesTheFileAsVersion4WithoutTrailingBytes) {
  // A fixed seed gives the same sets on every run, so a failure can be repeated.
  std::mt19937 random(20240601);
  std::vector<std::pair<const char*, QepFile>> cases;
  cases.emplace_back("one picture", RandomSet(random, 1));
  cases.emplace_back("random set", RandomSet(random, 40));
  cases.emplace_back("301 pictures", RandomSet(random, 301));
  // Differs from a version 4 set in its magic alone, which is all the save is expected to change.
  QepFile v3 = RandomSet(random, 5);
  v3.magic = "QEPv3";
  cases.emplace_back("version 3", v3);
  QepFile trailing = RandomSet(random, 5);
  trailing.trailing = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  cases.emplace_back("trailing bytes", trailing);
  QepFile large;
  large.records = {PatternRecord(255, 255, 1), PatternRecord(256, 3, 2),
                   PatternRecord(65535, 65535, 3), PatternRecord(0, 65535, 4)};
  cases.emplace_back("large and empty pictures", large);
  // Tables large enough to be held apart from the heap.
  cases.emplace_back("65,535 pictures", WrappedSizesSet());

  for (auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    ResetPictureSet();
    WriteBytes(PictureSetName, QepBytes(file));
    ProbeAndLoad();
    SavePictureSet();
    // Turns the input into the expected output: version 4 whatever was read, and nothing after the
    // last record.
    file.magic = "QEPv4";
    file.trailing.clear();
    EXPECT_EQ(ReadBytes(PictureSetName), QepBytes(file));
  }
}

TEST_F(PictureSetTest, SaveWritesTheEditedAttributes) {
  QepFile file = TwoPictures();
  WriteBytes(PictureSetName, QepBytes(file));
  ProbeAndLoad();
  FrameTable[1] = {9, 9, 1, 77, 5, 0, 0x5A};  // only Next, Speed and Extra are stored
  SavePictureSet();
  // The values 9, 9, 5 and 0 given to the other fields must leave no trace, and the first record
  // keeps its loaded bytes.
  file.records[1].next = 1;
  file.records[1].speed = 77;
  file.records[1].extra = 0x5A;
  EXPECT_EQ(ReadBytes(PictureSetName), QepBytes(file));
}

TEST_F(PictureSetTest, NamesLongerThan255CharactersAreUsedWhole) {
  // The length is split between a folder and a file, as common file systems limit a single name to
  // 255 bytes. The whole path exceeds 400 characters.
  const std::filesystem::path nested = folder.path() / std::string(200, 'a');
  std::filesystem::create_directory(nested);
  PictureSetName = (nested / (std::string(200, 'b') + ".qep")).string();
  WriteBytes(PictureSetName, QepBytes(TwoPictures()));
  ProbeAndLoad();
  EXPECT_EQ(PictureCount, 2);
}

// The block's length follows from the sides, so it must never promise more than is there.
TEST_F(PictureSetTest, APicturesBlockIsItsDimensionBytesAndTheRecordsPixels) {
  Picture empty;
  empty.width = 300;
  empty.height = 200;
  // A picture that was given sides but no pixels points at the shared empty block. Its length must
  // then be 2, not the 60,002 that its sides would suggest.
  EXPECT_EQ(empty.block().data(), EmptyBlockBytes.data());
  EXPECT_EQ(empty.block().size(), 2u);
  EXPECT_TRUE(RecordPixels(empty).empty());

  struct Case {
    std::uint16_t width, height;
    std::vector<std::uint8_t> pixels, block;
  };
  const std::vector<Case> cases = {
      {2, 2, {1, 2, 3, 4}, {2, 2, 1, 2, 3, 4}},
      {2, 2, {1, 2}, {2, 2, 1, 2, 0, 0}},           // missing pixels read as 0
      {2, 1, {1, 2, 3, 4}, {2, 1, 1, 2}},           // extra ones are not kept
      {0, 5, {1}, {0, 5}},
      {257, 256, {7}, {1, 0, 7}},                   // 65,792 pixels wrap to 256 in 16 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const Picture picture = NewPicture(c.width, c.height, c.pixels);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    const PixelBlock block = picture.block();
    // The sides decide the length, not the number of pixels passed in.
    ASSERT_EQ(block.size(), 2u + QepPixelCount(c.width, c.height));
    EXPECT_TRUE(std::equal(c.block.begin(), c.block.end(), block.begin()));
    // The case lists only the start of the block. For 257 x 256 the block has 258 bytes: the three
    // listed and 255 zeros.
    EXPECT_TRUE(std::all_of(block.begin() + static_cast<long>(c.block.size()), block.end(),
                            [](std::uint8_t pixel) { return pixel == 0; }));
  }
}

TEST_F(PictureSetTest, TablesCoverTheProbedCountWhenTheFileShrinksBeforeTheLoad) {
  WriteBytes(PictureSetName, QepBytes(TwoPictures()));
  // The probe and the load are called separately here, so that the file can be replaced between
  // them.
  PictureCount = ReadPictureCount();
  QepFile shorter;
  shorter.records = {PatternRecord(3, 3, 1)};
  WriteBytes(PictureSetName, QepBytes(shorter));
  LoadPictureSet();
  ASSERT_EQ(PictureTable.size(), 2u);
  ASSERT_EQ(FrameTable.size(), 2u);
  // The second record is gone, but its table entry exists as an empty picture, so code that goes
  // by the probed count stays within the tables.
  EXPECT_EQ(PictureTable[1].width, 0);
  EXPECT_EQ(PictureTable[1].block().size(), 2u);
}

// A set whose size the loader cannot know in advance: read in pieces of a megabyte and more, with
// records cut by the end of one piece carried whole into the next.
TEST_F(PictureSetTest, ASetFromAPipeLoadsAsFromAFile) {
  QepFile file;
  for (int p = 0; p < 60; ++p) {
    file.records.push_back(PatternRecord(static_cast<std::uint16_t>(200 + p), 255,
                                         static_cast<std::uint8_t>(p)));
  }
  const std::vector<std::uint8_t> bytes = QepBytes(file);
  // Makes sure that the set spans several pieces, or no record would be cut between two of them.
  ASSERT_GT(bytes.size(), std::size_t{3} << 20);
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for writing waits for a reader, and the pipe holds far less than the set, so
  // the writing needs a thread of its own.
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    for (std::size_t done = 0; fd >= 0 && done < bytes.size();) {
      // A write to a pipe may take only part of what it is offered, so the loop goes on from where
      // the last one stopped.
      const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
    ::close(fd);
  });
  PictureSetName = pipe;
  // There is no probe first: the bytes it took from the pipe could not be read a second time.
  LoadPictureSet();
  writer.join();
  // Without a probe the count has not been set for this set, so it is taken from the table before
  // the save.
  PictureCount = static_cast<std::uint16_t>(PictureTable.size());
  PictureSetName = folder / "saved.qep";
  SavePictureSet();
  EXPECT_EQ(ReadBytes(PictureSetName), bytes);
}

// What follows the set on the standard input is left there for the next reader.
TEST_F(PictureSetTest, TheStandardInputIsReadOnlyAsFarAsTheRecordsGo) {
  const std::vector<std::uint8_t> rest = Bytes("the palette");
  const std::vector<std::uint8_t> bytes = Concat(QepBytes(TwoPictures()), rest);
  WriteBytes(folder / "input", bytes);
  // Keeps the real standard input, to be put back once the leftover bytes have been read.
  const int savedInput = ::dup(STDIN_FILENO);
  const int input = ::open((folder / "input").c_str(), O_RDONLY);
  ASSERT_GE(::dup2(input, STDIN_FILENO), 0);
  ::close(input);
  PictureSetName = "";
  LoadPictureSet();
  // One byte more than expected, so that a load that stopped too early shows as a longer read.
  std::vector<std::uint8_t> left(rest.size() + 1);
  const ssize_t got = ::read(STDIN_FILENO, left.data(), left.size());
  ::dup2(savedInput, STDIN_FILENO);
  ::close(savedInput);
  // Checked only after the standard input is restored, because a failed ASSERT leaves the test at
  // once.
  ASSERT_EQ(got, static_cast<ssize_t>(rest.size()));
  left.resize(rest.size());
  EXPECT_EQ(left, rest);
  EXPECT_EQ(PictureTable.size(), 2u);
}

// What the kernel has counted of this process's reads so far: "syscr:" the calls, "rchar:" the
// bytes.
std::uint64_t ReadsSoFar(std::string_view counter) {
  // Opening and reading this Linux file is itself counted, so callers have to allow for the cost
  // of measuring. An unknown counter gives 0.
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == counter) return value;
  }
  return 0;
}

// The probe's read of the magic and the count, then the header, then the records a megabyte or so
// at a time, whatever their number: these 1.8 MB in two reads.
TEST_F(PictureSetTest, ARegularFileIsReadInStepsOfAMegabyteAfterTheHeader) {
  QepFile file;
  for (int p = 0; p < 2000; ++p) file.records.push_back(PatternRecord(30, 30, 1));
  file.trailing = {1, 2, 3};
  WriteBytes(PictureSetName, QepBytes(file));
  const std::uint64_t before = ReadsSoFar("syscr:");
  // What one measurement costs, found by taking two with nothing between them.
  const std::uint64_t counting = ReadsSoFar("syscr:") - before;
  ProbeAndLoad();
  // Two measurements lie between the first value and this one, hence twice the cost. The 4 left
  // are one read for the probe, one for the header and two for the 2000 * 907 = 1,814,000 bytes of
  // records.
  EXPECT_EQ(ReadsSoFar("syscr:") - before - 2 * counting, 4u);
  EXPECT_EQ(PictureCount, 2000);
}

using PictureSetDeathTest = PictureSetTest;

// Bytes beyond what the count's records can hold are never read, however many there are.
TEST_F(PictureSetTest, TrailingBytesBeyondWhatTheRecordsCanHoldAreNotRead) {
  QepFile file;
  // One record can hold at most 7 + 65,535 bytes, which bounds what a load needs from this file of
  // a gigabyte.
  file.records = {PatternRecord(2, 2, 1)};
  WriteBytes(PictureSetName, QepBytes(file));
  std::filesystem::resize_file(PictureSetName, std::uintmax_t{1} << 30);  // sparse: no disk used
  const std::uint64_t before = ReadsSoFar("rchar:");
  ProbeAndLoad();
  // The limit of 1 MB also leaves room for the bytes read by the measuring itself.
  EXPECT_LT(ReadsSoFar("rchar:") - before, std::uint64_t{1} << 20);
  EXPECT_EQ(PictureTable[0].width, 2);
}

// The memory for the file's bytes is the program's to find: out of it, the load is error 203.
TEST_F(PictureSetDeathTest, ASetTooLargeForMemoryIsError203) {
#if defined(QEP_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer reports a huge allocation itself";
#else
  // 65,535 records that may be up to 4 GB long: the sparse file's zeros are empty pictures.
  std::vector<std::uint8_t> header = QepBytes(QepFile{});
  // Both bytes of the count, making it 65,535. The zeros added below then read as records with
  // sides of 0, 7 bytes each.
  header[5] = header[6] = 0xFF;
  WriteBytes(PictureSetName, header);
  std::filesystem::resize_file(PictureSetName, std::uintmax_t{3} << 30);
  const auto loadWithLittleMemory = [] {
    // This runs in the death test's child, which has to end for real; with the hook in place the
    // error would be thrown instead.
    SetProgramExitHook(nullptr);
    InstallHeapErrorHandler();
    rlimit limit{};
    // The 2 GB of address space cannot hold the 3 GB file. The limit lasts as long as the process,
    // so it must never be set in the test program itself.
    limit.rlim_cur = limit.rlim_max = rlim_t{2} << 30;
    setrlimit(RLIMIT_AS, &limit);
    ReadPictureSet();
  };
  EXPECT_EXIT(loadWithLittleMemory(), testing::ExitedWithCode(203), "^Runtime error 203 at ");
#endif
}

TEST_F(PictureSetDeathTest, SaveThatFailsPartWayLeavesTheOldFileAsItWas) {
  QepFile file;
  // Eight records of 407 bytes make a file of 3267, so the limit of 1000 below stops the save part
  // way.
  for (int p = 0; p < 8; ++p) file.records.push_back(PatternRecord(20, 20, 1));
  const std::vector<std::uint8_t> old = QepBytes(file);
  WriteBytes(PictureSetName, old);
  ProbeAndLoad();
  // Makes the new set differ from the old one; otherwise a file that had been overwritten would
  // look unchanged.
  FrameTable[0].Speed = 9;

  const auto saveOnAFullDisk = [] {
    SetProgramExitHook(nullptr);
    // By default this signal kills a process that exceeds its file size limit. Ignored, it lets
    // the write fail with an error that the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 1000;  // the disk is full after 1000 bytes
    setrlimit(RLIMIT_FSIZE, &limit);
    SavePictureSet();
  };
  EXPECT_EXIT(saveOnAFullDisk(), testing::ExitedWithCode(101), "^Runtime error 101 at ");
  EXPECT_EQ(ReadBytes(PictureSetName), old);
  // The failed save must also leave no unfinished file beside the set.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"set.qep"});
}

}  // namespace
