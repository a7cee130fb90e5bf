// A save in which any one host file call fails, for every call of a whole save: either the save
// ends with a run-time error and the old file is there byte for byte (written in place: a set of
// the same pictures, each with its old or its new attributes), or it finishes and the new file is
// complete. No staging file is ever left behind, and a failure of a call that carries the saved
// data never passes for success.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/start_up.h"
#include "pictures/picture_set.h"
#include "save_faults/file_faults.h"
#include "support/program_exit.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace {

// Small writes, so that a save of a few kilobytes makes dozens of them.
constexpr std::size_t MaxWrite = 64;

QepFile Set(std::uint8_t speed) {
  QepFile file;
  file.headerExtra = {1, 2, 3, 4};
  for (std::uint8_t p = 0; p < 6; ++p) {
    file.records.push_back(PatternRecord(40, 25, p));
    file.records.back().next = static_cast<std::uint8_t>((p + 1) % 6);
    file.records.back().speed = speed;
  }
  return file;
}

enum class Route { Staged, InPlace };

struct Outcome {
  bool ended = false;
  std::uint16_t runtimeErrorCode = 0;
};

class SaveFaultTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPictureSet();
    ResetStartUp();
    ResetFileCalls();
    PictureSetName = folder / "set.qep";
    oldBytes = QepBytes(Set(3));
    newBytes = QepBytes(Set(7));
  }
  void TearDown() override {
    ResetFileCalls();
    ResetPictureSet();
    ResetStartUp();
  }

  // The set in memory is the old file with every speed changed, as the editor leaves it.
  void LoadTheOldSetAndEditIt() {
    WriteBytes(PictureSetName, oldBytes);
    ReadPictureSet();
    for (FrameInfo& frame : FrameTable) frame.Speed = 7;
  }

  static Outcome Save() {
    try {
      SavePictureSet();
    } catch (const ProgramExit& exit) {
      return {true, exit.runtimeErrorCode};
    }
    return {};
  }

  // Calls of each kind that one whole save makes, with the file existing before or not.
  std::vector<int> CallsOfOneSave(bool fileExists) {
    if (!fileExists) std::filesystem::remove(PictureSetName);
    ResetFileCalls(MaxWrite);
    EXPECT_FALSE(Save().ended);
    std::vector<int> calls;
    for (const FileCall call : AllFileCalls) calls.push_back(CallsMade(call));
    return calls;
  }

  // A second name for the set, which makes every save of it go in place.
  void LinkTheSet() {
    std::filesystem::create_hard_link(PictureSetName, folder / "link.qep");
  }

  // A save cut short in place leaves the old bytes after the new ones; with the same pictures
  // only the attribute bytes differ, so each byte is the old or the new one.
  void ExpectOldNewMix(const std::vector<std::uint8_t>& bytes) const {
    ASSERT_EQ(bytes.size(), oldBytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      ASSERT_TRUE(bytes[i] == oldBytes[i] || bytes[i] == newBytes[i]) << "byte " << i;
    }
  }

  static std::uint16_t ExpectedCode(FileCall call) {
    return call == FileCall::Rename || call == FileCall::CreateUnique ? 5 : 101;
  }

  // Fails each call of each kind in turn; returns the number of failures injected.
  int FailEveryCall(Route route, bool fileExists, FaultKind kind,
                    const std::vector<FileCall>& kinds) {
    const std::vector<int> calls = CallsOfOneSave(fileExists);
    const std::vector<std::string> names = folder.Names();
    int injected = 0;
    for (const FileCall call : kinds) {
      for (int k = 1; k <= calls[static_cast<std::size_t>(call)]; ++k) {
        SCOPED_TRACE(std::string(NameOf(call)) + " " + std::to_string(k) + " of " +
                     std::to_string(calls[static_cast<std::size_t>(call)]));
        if (fileExists) {
          WriteBytes(PictureSetName, oldBytes);
        } else {
          std::filesystem::remove(PictureSetName);
        }
        ResetFileCalls(MaxWrite);
        ArmFault(call, k, kind);
        const Outcome outcome = Save();
        EXPECT_TRUE(FaultInjected());
        ++injected;
        if (outcome.ended) {
          EXPECT_EQ(folder.Names(), fileExists ? names : std::vector<std::string>{});
          if (fileExists && route == Route::Staged) {
            EXPECT_EQ(ReadBytes(PictureSetName), oldBytes);
          } else if (fileExists) {
            ExpectOldNewMix(ReadBytes(PictureSetName));
          }
          EXPECT_EQ(outcome.runtimeErrorCode, ExpectedCode(call));
        } else {
          EXPECT_FALSE(FaultHitTheSavedData()) << "a failure that lost data passed for success";
          EXPECT_EQ(folder.Names(), names);
          EXPECT_EQ(ReadBytes(PictureSetName), newBytes);
        }
      }
    }
    return injected;
  }

  TempFolder folder;
  CatchProgramExit catchExit;
  std::vector<std::uint8_t> oldBytes, newBytes;
};

TEST_F(SaveFaultTest, AnUndisturbedSaveWritesTheEditedSetInManyWrites) {
  LoadTheOldSetAndEditIt();
  const std::vector<int> calls = CallsOfOneSave(true);
  EXPECT_GE(calls[static_cast<std::size_t>(FileCall::Write)],
            static_cast<int>(newBytes.size() / MaxWrite));
  EXPECT_EQ(ReadBytes(PictureSetName), newBytes);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"set.qep"});
}

TEST_F(SaveFaultTest, AnyFailedCallKeepsTheOldFileOrFinishesTheNewOne) {
  LoadTheOldSetAndEditIt();
  const int injected = FailEveryCall(Route::Staged, true, FaultKind::Fails,
                                     {AllFileCalls.begin(), AllFileCalls.end()});
  RecordProperty("injected_failures", injected);
}

TEST_F(SaveFaultTest, InPlaceAnyFailedCallLeavesTheSamePicturesOrFinishes) {
  LoadTheOldSetAndEditIt();
  LinkTheSet();
  const int injected = FailEveryCall(Route::InPlace, true, FaultKind::Fails,
                                     {AllFileCalls.begin(), AllFileCalls.end()});
  RecordProperty("injected_failures", injected);
  EXPECT_EQ(CallsMade(FileCall::CreateUnique), 0) << "a linked set is never staged";
}

TEST_F(SaveFaultTest, ADiskThatFillsUpAtAnyWriteKeepsTheOldFile) {
  LoadTheOldSetAndEditIt();
  const int injected = FailEveryCall(Route::Staged, true, FaultKind::DiskFillsUp, {FileCall::Write});
  RecordProperty("injected_failures", injected);
}

TEST_F(SaveFaultTest, AFirstSaveThatFailsLeavesNoFile) {
  LoadTheOldSetAndEditIt();
  const int injected = FailEveryCall(Route::Staged, false, FaultKind::Fails,
                                     {AllFileCalls.begin(), AllFileCalls.end()});
  RecordProperty("injected_failures", injected);
}

// A disk without the room for a second copy: wherever the staging file runs out of room, it goes
// and the set is written in place, so the edits are saved; the disk full for that too is a failed
// save that leaves the old file as it was.
TEST_F(SaveFaultTest, ADiskWithoutRoomForASecondCopyIsSavedInPlace) {
  LoadTheOldSetAndEditIt();
  const int writes = CallsOfOneSave(true)[static_cast<std::size_t>(FileCall::Write)];
  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(writes));
    WriteBytes(PictureSetName, oldBytes);
    struct stat before {};
    ASSERT_EQ(::stat(PictureSetName.c_str(), &before), 0);
    ResetFileCalls(MaxWrite);
    ArmFault(FileCall::Write, k, FaultKind::DiskFillsUpOnce);
    EXPECT_FALSE(Save().ended);
    EXPECT_TRUE(FaultInjected());
    struct stat after {};
    ASSERT_EQ(::stat(PictureSetName.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(ReadBytes(PictureSetName), newBytes);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"set.qep"});
  }
}

// The staging file is made before any byte is written; where it cannot take the old file's
// owner or attributes, the save goes in place and keeps them.
TEST_F(SaveFaultTest, ARefusedAttributeSendsTheSaveInPlace) {
  LoadTheOldSetAndEditIt();
  ASSERT_EQ(::setxattr(PictureSetName.c_str(), "user.note", "kept", 4, 0), 0);
  struct stat before {};
  ASSERT_EQ(::stat(PictureSetName.c_str(), &before), 0);
  ResetFileCalls(MaxWrite);
  ArmFault(FileCall::SetAttribute, 1);
  EXPECT_FALSE(Save().ended);
  EXPECT_TRUE(FaultInjected());
  struct stat after {};
  ASSERT_EQ(::stat(PictureSetName.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadBytes(PictureSetName), newBytes);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"set.qep"});
  char value[8] = {};
  EXPECT_EQ(::getxattr(PictureSetName.c_str(), "user.note", value, sizeof value), 4);
}

}  // namespace
