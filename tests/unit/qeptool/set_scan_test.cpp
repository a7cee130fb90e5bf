// check and info scan the set the editor's loader has read instead of reading the file again: the
// problems they find must be those of the byte-by-byte scan, for sets the editor loads and for
// sets it refuses.
#include "sets/set_scan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli/tool_error.h"
#include "pictures/picture_set.h"
#include "platform/runtime_error.h"
#include "sets/set_loading.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace {

class SetScanTest : public testing::Test {
protected:
  void SetUp() override { CatchProgramExits(); }
  void TearDown() override {
    SetProgramExitHook(nullptr);
    ResetPictureSet();
  }
  TempFolder folder;
};

// The bytes this process has read from files so far, as the kernel counts them.
std::uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

QepRecord Linked(std::uint16_t width, std::uint16_t height, std::uint8_t next) {
  QepRecord record = PatternRecord(width, height, 7);
  record.next = next;
  return record;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST_F(SetScanTest, ScanOfTheLoadedSetIsTheByteScan) {
  QepFile sound;
  sound.records = {Linked(60, 50, 1), Linked(2, 2, 0)};
  QepFile tolerated = sound;  // sides above 255, a link beyond the count, trailing bytes
  tolerated.magic = "QEPv3";
  tolerated.records.push_back(Linked(256, 1, 9));
  tolerated.records.push_back(Linked(65535, 65535, 0));
  tolerated.trailing = {1, 2, 3};
  QepFile empty;
  QepFile wrongMagic = sound;
  wrongMagic.magic = "QEPV4";
  const std::vector<std::uint8_t> soundBytes = QepBytes(sound);
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"sound", soundBytes},
      {"tolerated problems", QepBytes(tolerated)},
      {"count 0", QepBytes(empty)},
      {"wrong magic", QepBytes(wrongMagic)},
      {"header cut short", Cut(soundBytes, 9)},
      {"record cut short", Cut(soundBytes, soundBytes.size() - 1)},
      {"record header cut short", Cut(soundBytes, 3021)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string file = folder / "set.qep";
    WriteBytes(file, bytes);
    const SetScan expected = ScanSetFile(bytes);
    ResetPictureSet();
    const std::uint64_t readBefore = BytesReadSoFar();
    const SetScan scan = LoadAndScan(SetInput(file));
    const std::uint64_t read = BytesReadSoFar() - readBefore;
    EXPECT_EQ(scan.magic, expected.magic);
    EXPECT_EQ(scan.count, expected.count);
    EXPECT_EQ(scan.problems, expected.problems);
    if (expected.Loadable()) {
      // The file once; the rest is the magic and the count read again (the probe, and the magic
      // that the tables do not keep) and the reading of the count of bytes read.
      EXPECT_LE(read, bytes.size() + 400);
    }
  }
}

}  // namespace
