// A process that saves the set over and over is killed with SIGKILL at random moments: after every
// kill the file holds one of the two sets it was alternating between, complete.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "driver/start_up.h"
#include "pictures/picture_set.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace {

struct SetInMemory {
  std::uint16_t count;
  std::vector<Picture> pictures;
  std::vector<FrameInfo> frames;
};

// Two sets that differ in every record and in length, so a file mixed from both or cut short is
// neither.
QepFile Set(int pictures, std::uint8_t seed) {
  QepFile file;
  for (int p = 0; p < pictures; ++p) {
    file.records.push_back(PatternRecord(120, 90, static_cast<std::uint8_t>(seed + p)));
    file.records.back().speed = seed;
  }
  return file;
}

SetInMemory Load(const std::string& name) {
  PictureSetName = name;
  ReadPictureSet();
  return {PictureCount, PictureTable, FrameTable};
}

void Use(const SetInMemory& set) {
  PictureCount = set.count;
  PictureTable = set.pictures;
  FrameTable = set.frames;
}

[[noreturn]] void SaveForever(const SetInMemory& first, const SetInMemory& second) {
  for (;;) {
    Use(first);
    SavePictureSet();
    Use(second);
    SavePictureSet();
  }
}

TEST(SaveCrashTest, AKilledSaveLeavesOneWholeSet) {
  constexpr int Kills = 200;
  TempFolder folder;
  const std::vector<std::uint8_t> oldBytes = QepBytes(Set(30, 1));
  const std::vector<std::uint8_t> newBytes = QepBytes(Set(31, 2));
  WriteBytes(folder / "new.qep", newBytes);
  const SetInMemory newSet = Load(folder / "new.qep");
  WriteBytes(folder / "old.qep", oldBytes);
  const SetInMemory oldSet = Load(folder / "old.qep");
  std::filesystem::remove(folder / "new.qep");

  // The kills are spread over about three saves' time.
  const auto start = std::chrono::steady_clock::now();
  SavePictureSet();
  const auto saveTime = std::chrono::steady_clock::now() - start;
  std::filesystem::rename(folder / "old.qep", folder / "set.qep");
  PictureSetName = folder / "set.qep";

  std::mt19937 random(2024);
  std::uniform_int_distribution<long> delay(0, 3 * saveTime / std::chrono::microseconds(1));
  int foundOld = 0, foundNew = 0, killedMidSave = 0;
  for (int kill = 0; kill < Kills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(newSet, oldSet);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the saving process ended by itself, status " << status;

    const std::vector<std::uint8_t> bytes = ReadBytes(PictureSetName);
    ASSERT_TRUE(bytes == oldBytes || bytes == newBytes)
        << "kill " << kill << " left a file of " << bytes.size() << " bytes";
    ++(bytes == oldBytes ? foundOld : foundNew);
    // A save that was cut off leaves its staging file; the program never gets to remove it.
    for (const std::string& name : folder.Names()) {
      if (name == "set.qep") continue;
      ++killedMidSave;
      std::filesystem::remove(folder / name);
    }
  }
  RecordProperty("kills", Kills);
  RecordProperty("old_set_found", foundOld);
  RecordProperty("new_set_found", foundNew);
  RecordProperty("killed_during_a_save", killedMidSave);
  ResetPictureSet();
  ResetStartUp();
}

}  // namespace
