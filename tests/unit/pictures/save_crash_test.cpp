// A process that holds the set's lock and saves the set over and over is killed with SIGKILL at
// random moments. After every kill the file holds one of the two sets it was alternating between,
// complete; saved in place (a hard-linked set), it may also hold a mix of their attributes, still
// the same pictures. The lock died with the process, and the next save removes any staging file
// the killed one left.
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
#include "platform/file_lock.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace {

struct SetInMemory {
  std::uint16_t count;
  PictureList pictures;
  FrameList frames;
};

QepFile Set(int pictures, std::uint8_t seed, std::uint8_t speed) {
  QepFile file;
  for (int p = 0; p < pictures; ++p) {
    file.records.push_back(PatternRecord(120, 90, static_cast<std::uint8_t>(seed + p)));
    file.records.back().speed = speed;
  }
  return file;
}

enum class Route { Staged, InPlace };

struct CrashCase {
  const char* name;
  Route route;
  // Staged: two sets that differ in every record and in length, so a file mixed from both or
  // cut short is neither. In place: the same pictures with other speeds, as an editor saves.
  QepFile oldSet, newSet;
};

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

// Every byte the old or the new one's, in a file of their common length.
bool IsMixOf(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& a,
             const std::vector<std::uint8_t>& b) {
  if (bytes.size() != a.size() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != a[i] && bytes[i] != b[i]) return false;
  }
  return true;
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
  if (LockFileForWriting(PictureSetName, 0) != LockOutcome::Locked) ::_exit(3);
  for (;;) {
    Use(first);
    SavePictureSet();
    Use(second);
    SavePictureSet();
  }
}

class SaveCrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(SaveCrashTest, AKilledSaveLeavesOneWholeSet) {
  constexpr int Kills = 200;
  const CrashCase& c = GetParam();
  TempFolder folder;
  const std::vector<std::uint8_t> oldBytes = QepBytes(c.oldSet);
  const std::vector<std::uint8_t> newBytes = QepBytes(c.newSet);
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
  std::vector<std::string> names = {"set.qep"};
  if (c.route == Route::InPlace) {
    std::filesystem::create_hard_link(PictureSetName, folder / "link.qep");
    names.insert(names.begin(), "link.qep");
  }

  std::mt19937 random(2024);
  std::uniform_int_distribution<long> delay(0, 3 * saveTime / std::chrono::microseconds(1));
  int foundOld = 0, foundNew = 0, foundMixed = 0, killedMidSave = 0;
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
    const bool mixed = c.route == Route::InPlace && IsMixOf(bytes, oldBytes, newBytes);
    ASSERT_TRUE(bytes == oldBytes || bytes == newBytes || mixed)
        << "kill " << kill << " left a file of " << bytes.size() << " bytes";
    ++(bytes == oldBytes ? foundOld : bytes == newBytes ? foundNew : foundMixed);
    killedMidSave += folder.Names() != names;

    // The next save, by the next holder of the lock, leaves the set and nothing beside it.
    ASSERT_EQ(LockFileForWriting(PictureSetName, 0), LockOutcome::Locked);
    Use(oldSet);
    SavePictureSet();
    ReleaseFileLock();
    ASSERT_EQ(folder.Names(), names) << "kill " << kill;
    ASSERT_EQ(ReadBytes(PictureSetName), oldBytes);
  }
  RecordProperty("kills", Kills);
  RecordProperty("old_set_found", foundOld);
  RecordProperty("new_set_found", foundNew);
  RecordProperty("mixed_set_found", foundMixed);
  RecordProperty("killed_during_a_save", killedMidSave);
  ResetPictureSet();
  ResetStartUp();
}

INSTANTIATE_TEST_SUITE_P(
    Routes, SaveCrashTest,
    ::testing::Values(CrashCase{"Staged", Route::Staged, Set(30, 1, 1), Set(31, 2, 2)},
                      CrashCase{"InPlace", Route::InPlace, Set(30, 1, 1), Set(30, 1, 2)}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

}  // namespace
