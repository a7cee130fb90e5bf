// A save in which any one host file call fails, for every call of a whole save: either the save
// ends with a run-time error and the old file is there byte for byte, or it finishes and the new
// file is complete. No staging file is ever left behind, and a failure of a call that carries the
// saved data never passes for success.
#include <gtest/gtest.h>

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

  // Fails each call of each kind in turn; returns the number of failures injected.
  int FailEveryCall(bool fileExists, FaultKind kind, const std::vector<FileCall>& kinds) {
    const std::vector<int> calls = CallsOfOneSave(fileExists);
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
          const std::vector<std::string> before =
              fileExists ? std::vector<std::string>{"set.qep"} : std::vector<std::string>{};
          EXPECT_EQ(folder.Names(), before);
          if (fileExists) {
            EXPECT_EQ(ReadBytes(PictureSetName), oldBytes);
          }
          EXPECT_EQ(outcome.runtimeErrorCode, call == FileCall::Write ||
                                                      call == FileCall::Sync ||
                                                      call == FileCall::SetMode ||
                                                      call == FileCall::Close
                                                  ? 101
                                                  : 5);
        } else {
          EXPECT_FALSE(FaultHitTheSavedData()) << "a failure that lost data passed for success";
          EXPECT_EQ(folder.Names(), std::vector<std::string>{"set.qep"});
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
  const int injected = FailEveryCall(true, FaultKind::Fails,
                                     {AllFileCalls.begin(), AllFileCalls.end()});
  RecordProperty("injected_failures", injected);
}

TEST_F(SaveFaultTest, ADiskThatFillsUpAtAnyWriteKeepsTheOldFile) {
  LoadTheOldSetAndEditIt();
  const int injected = FailEveryCall(true, FaultKind::DiskFillsUp, {FileCall::Write});
  RecordProperty("injected_failures", injected);
}

TEST_F(SaveFaultTest, AFirstSaveThatFailsLeavesNoFile) {
  LoadTheOldSetAndEditIt();
  const int injected = FailEveryCall(false, FaultKind::Fails,
                                     {AllFileCalls.begin(), AllFileCalls.end()});
  RecordProperty("injected_failures", injected);
}

}  // namespace
