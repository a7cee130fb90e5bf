// qeptool reads each set once and gets from it what the editor's own load gets: the codec's
// problems, and tables equal to the editor's, for every way a command reads.
#include "sets/set_loading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/tool_error.h"
#include "pictures/picture_set.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace {

class SetLoadingTest : public testing::Test {
protected:
  // The tables are global and would otherwise carry over into the next test.
  void TearDown() override { ResetPictureSet(); }
  TempFolder folder;
};

// The bytes this process has read from files so far, as the kernel counts them.
std::uint64_t BytesReadSoFar() {
  // The file holds pairs of a name and a number. The rchar count covers what read calls returned,
  // whether or not it came from the disk cache, so a second reading of the same file still adds to
  // it.
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// A copy of the global tables, needed because the next load overwrites them. The pixel bytes are
// copied as well, so comparing two of these compares contents and not addresses.
struct Tables {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> sides;
  std::vector<std::vector<std::uint8_t>> blocks;
  std::vector<FrameInfo> frames;
  std::array<std::uint8_t, 4> headerExtra;
  friend bool operator==(const Tables&, const Tables&) = default;
};

Tables CurrentTables() {
  Tables tables{{}, {}, {}, HeaderExtra};
  for (std::size_t p = 0; p < PictureCount; ++p) {
    tables.sides.emplace_back(PictureTable[p].width, PictureTable[p].height);
    const PixelBlock block = PictureTable[p].block();
    tables.blocks.emplace_back(block.begin(), block.end());
    tables.frames.push_back(FrameTable[p]);
  }
  return tables;
}

TEST_F(SetLoadingTest, ASetIsReadOnceAndHasTheCodecsProblems) {
  QepFile sound;
  // The 60 x 50 pixels make the file larger than 3000 bytes, so reading it twice would go well
  // past the 200 spare bytes allowed below.
  sound.records = {Linked(60, 50, 1), Linked(2, 2, 0)};
  QepFile tolerated = sound;  // sides above 255, a link beyond the count, trailing bytes
  tolerated.magic = "QEPv3";
  tolerated.records.push_back(Linked(256, 1, 9));
  tolerated.records.push_back(Linked(65535, 65535, 0));
  tolerated.trailing = {1, 2, 3};
  QepFile wrongMagic = sound;
  // Differs from the right magic only in the capital V.
  wrongMagic.magic = "QEPV4";
  const std::vector<std::uint8_t> soundBytes = QepBytes(sound);
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"sound", soundBytes},
      {"tolerated problems", QepBytes(tolerated)},
      {"count 0", QepBytes(QepFile{})},
      {"wrong magic", QepBytes(wrongMagic)},
      {"header cut short", Cut(soundBytes, 9)},
      {"record cut short", Cut(soundBytes, soundBytes.size() - 1)},
  };
  const std::string file = folder / "set.qep";
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteBytes(file, bytes);
    for (const SetReading reading : {SetReading::Whole, SetReading::Records}) {
      const std::uint64_t readBefore = BytesReadSoFar();
      const SetFile set = ReadSet(file, reading);
      EXPECT_LE(BytesReadSoFar() - readBefore, bytes.size() + 200);  // and /proc/self/io
      // ParseSet gets the same bytes from memory and sets the standard, for a set that is refused
      // as much as for a good one.
      EXPECT_EQ(set.parsed.problems, ParseSet(bytes).problems);
    }
  }
}

TEST_F(SetLoadingTest, TheTablesAreThoseOfTheEditorsLoad) {
  QepFile file;
  file.headerExtra = {1, 2, 3, 4};
  // Besides a plain picture there is one without pixels and one whose 257 x 256 = 65792 pixels are
  // more than 16 bits can count.
  file.records = {Linked(3, 2, 2), Linked(0, 5, 0), Linked(257, 256, 1), Linked(4, 4, 0)};
  file.records[1].speed = 9;
  file.records[3].extra = 0xEE;
  file.trailing = {7, 7};
  const std::string name = folder / "set.qep";
  WriteBytes(name, QepBytes(file));
  // The editor's load takes its file name from this global, so it must be set before the call.
  PictureSetName = name;
  ReadPictureSet();
  // Taken before LoadSet fills the same tables again.
  const Tables editor = CurrentTables();
  for (const SetReading reading : {SetReading::Whole, SetReading::Records}) {
    LoadSet(name, reading);
    EXPECT_EQ(CurrentTables(), editor);
  }
  LoadSet(name, SetReading::FirstPicture);
  ASSERT_EQ(PictureCount, 1);
  // Two bytes of sides come before the 3 x 2 pixels.
  EXPECT_EQ(PictureTable[0].block().size(), 2u + 6u);
  EXPECT_EQ(FrameTable[0], editor.frames[0]);
}

TEST_F(SetLoadingTest, ASetTheEditorRefusesIsRefusedWithTheReason) {
  QepFile file;
  file.records = {Linked(2, 2, 0)};
  const std::string name = folder / "set.qep";
  // The header takes 11 bytes and the 2 x 2 record another 11, so a cut at 20 leaves the record
  // two bytes short.
  WriteBytes(name, Cut(QepBytes(file), 20));
  try {
    LoadSet(name);
    ADD_FAILURE() << "loaded";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.message, name + ": picture 0: truncated record at byte 20: the record at byte "
                                    "11 needs 11 bytes");
  }
}

// The thumbnail's reading: the header and the first record, whatever follows them.
TEST_F(SetLoadingTest, TheFirstPictureIsReadAlone) {
  QepFile file;
  file.records = {Linked(4, 4, 0)};
  // Each of these has 40000 pixels, so the limit of 1000 bytes below fails as soon as the pixels
  // of even one are read.
  for (int p = 0; p < 100; ++p) file.records.push_back(Linked(200, 200, 0));
  const std::vector<std::uint8_t> bytes = QepBytes(file);
  const std::string name = folder / "set.qep";
  WriteBytes(name, Cut(bytes, bytes.size() - 1));  // the last record cut: not read, not judged
  const std::uint64_t readBefore = BytesReadSoFar();
  const SetFile set = ReadSet(name, SetReading::FirstPicture);
  EXPECT_LE(BytesReadSoFar() - readBefore, 1000u);
  // Reading ended because it had the one record asked for, not because the data ran out, so the
  // cut at the end of the file raises no problem.
  EXPECT_EQ(set.parsed.end, SetEnd::RecordLimit);
  EXPECT_TRUE(set.parsed.problems.empty());
  ASSERT_EQ(set.parsed.set.records.size(), 1u);
  EXPECT_EQ(set.parsed.set.records[0].width, 4);
}

}  // namespace
