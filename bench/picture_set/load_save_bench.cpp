// Loading and saving picture sets against the plain transfer of the same bytes.
//
// Two sets: 500 pictures of 255 x 255 (about 32 MB) and 65,535 pictures of 16 x 16 (about 17 MB).
// For each, the editor's load (probe and load) against one read of the whole file into fresh
// memory, and the reading that qeptool info does (the set read once and parsed into the tables
// as it is read) against the editor's load; for the large set also the save against one write of the file followed by a flush. Each
// ratio is the median of several rounds' ratios, printed beside its goal, with the read calls and
// the bytes read per load.
//
// Usage: qep-bench-picture-set [FOLDER] [ROUNDS]   (FOLDER defaults to the temporary folder)
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/tool_error.h"
#include "pictures/picture_set.h"
#include "sets/set_loading.h"

namespace {

constexpr double LargeSetLoadGoal = 1.10;
constexpr double SmallPicturesLoadGoal = 1.20;  // a table entry a picture, and a record to walk
constexpr double ToolReadingGoal = 1.10;
constexpr double SaveGoal = 1.30;

std::vector<std::uint8_t> SetBytes(int pictures, int side) {
  std::vector<std::vector<std::uint8_t>> pixels(static_cast<std::size_t>(pictures));
  SetModel set;
  set.headerExtra = {1, 2, 3, 4};
  const auto s = static_cast<std::uint16_t>(side);
  for (int p = 0; p < pictures; ++p) {
    std::vector<std::uint8_t>& picture = pixels[static_cast<std::size_t>(p)];
    for (int i = 0; i < side * side; ++i) picture.push_back(static_cast<std::uint8_t>(i * 13 + p));
    set.records.push_back({s, s, static_cast<std::uint8_t>(p + 1), 3, 0, picture});
  }
  return SetFileBytes(set);
}

// Into memory allocated for the read, as a load gets it.
bool PlainRead(const std::string& name, std::size_t size) {
  const auto into = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  const int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::read(fd, into.get(), size) == static_cast<ssize_t>(size);
  ::close(fd);
  return ok;
}

// A plain read, then the tables of that many pictures written into fresh memory as well, taken
// as the load takes it: the least that a load which fills the tables can cost.
bool PlainReadAndTables(const std::string& name, std::size_t size, std::size_t pictures) {
  if (!PlainRead(name, size)) return false;
  PictureList pictureTable(pictures);
  FrameList frameTable(pictures, FrameInfo{1, 1, 1, 1, 1, 1, 1});
  const volatile std::uint8_t last = frameTable.back().Extra;
  return last == 1 && pictureTable.back().width == 0;
}

bool PlainWriteAndFlush(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

double Ms(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The two in turn, round by round, so that a busy moment of the machine weighs on both; the
// ratio is the median of the rounds' ratios.
struct Paired {
  double workMs, againstMs, ratio;
};
Paired Compare(int rounds, const std::function<void()>& work, const std::function<void()>& against) {
  std::vector<double> workTimes, againstTimes, ratios;
  for (int i = 0; i < rounds; ++i) {
    againstTimes.push_back(Ms(against));
    workTimes.push_back(Ms(work));
    ratios.push_back(workTimes.back() / againstTimes.back());
  }
  return {Median(workTimes), Median(againstTimes), Median(ratios)};
}

struct ReadCounts {
  unsigned long long calls = 0;
  unsigned long long bytes = 0;
};

// What the kernel counts of this process's reads so far.
ReadCounts ReadsSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  unsigned long long value = 0;
  ReadCounts counts;
  while (io >> key >> value) {
    if (key == "rchar:") counts.bytes = value;
    if (key == "syscr:") counts.calls = value;
  }
  return counts;
}

// The reads of one run of work, less those of counting itself.
ReadCounts ReadsOf(const std::function<void()>& work) {
  const ReadCounts first = ReadsSoFar();
  const ReadCounts idle = ReadsSoFar();
  work();
  const ReadCounts after = ReadsSoFar();
  return {after.calls - idle.calls - (idle.calls - first.calls),
          after.bytes - idle.bytes - (idle.bytes - first.bytes)};
}

void EditorLoad() {
  ResetPictureSet();
  ReadPictureSet();
}

// What info does: the set read once, parsed, and put in the tables.
void ToolLoad() { LoadSet(PictureSetName); }

void PrintRatio(const char* what, const char* against, const Paired& paired, double goal) {
  std::printf("  %-22s %8.2f ms   %-22s %8.2f ms   ratio %.3f (goal at most %.2f: %s)\n", what,
              paired.workMs, against, paired.againstMs, paired.ratio, goal,
              paired.ratio <= goal ? "met" : "MISSED");
}

bool BenchLoading(const std::string& folder, const char* title, int pictures, int side,
                  double loadGoal, int rounds) {
  const std::string setName = folder + "/set.qep";
  const std::vector<std::uint8_t> bytes = SetBytes(pictures, side);
  if (!PlainWriteAndFlush(setName, bytes)) {
    std::perror("writing the set");
    return false;
  }
  PictureSetName = setName;
  bool ok = true;
  const Paired load =
      Compare(rounds, EditorLoad, [&] { ok = PlainRead(setName, bytes.size()) && ok; });
  const Paired tool = Compare(rounds, ToolLoad, EditorLoad);
  const auto count = static_cast<std::size_t>(pictures);
  const Paired floor = Compare(
      rounds, [&] { ok = PlainReadAndTables(setName, bytes.size(), count) && ok; },
      [&] { ok = PlainRead(setName, bytes.size()) && ok; });
  const ReadCounts editorReads = ReadsOf(EditorLoad);
  const ReadCounts toolReads = ReadsOf(ToolLoad);

  std::printf("%s: %d pictures of %d x %d, %zu bytes; median of %d rounds\n", title, pictures,
              side, side, bytes.size(), rounds);
  PrintRatio("load", "plain read", load, loadGoal);
  PrintRatio("check/info reading", "load", tool, ToolReadingGoal);
  std::printf("  plain read and the tables' %zu bytes written into fresh memory (as the load takes "
              "it): ratio %.3f to the plain read, the least a load can reach\n",
              count * (sizeof(Picture) + sizeof(FrameInfo)), floor.ratio);
  std::printf("  read calls: load %llu, check/info %llu; bytes read: load %llu, check/info %llu\n",
              editorReads.calls, toolReads.calls, editorReads.bytes, toolReads.bytes);
  return ok;
}

bool BenchSave(const std::string& folder, int rounds) {
  const std::string setName = folder + "/set.qep";
  const std::string plainName = folder + "/plain.bin";
  const std::vector<std::uint8_t> bytes = SetBytes(500, 255);
  if (!PlainWriteAndFlush(setName, bytes)) return false;
  PictureSetName = setName;
  EditorLoad();
  bool ok = true;
  const Paired save = Compare(rounds, SavePictureSet,
                              [&] { ok = PlainWriteAndFlush(plainName, bytes) && ok; });
  std::vector<std::uint8_t> saved(bytes.size());
  std::ifstream in(setName, std::ios::binary);
  in.read(reinterpret_cast<char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
  ok = ok && in.gcount() == static_cast<std::streamsize>(saved.size()) && saved == bytes;
  std::printf("large set, saved; median of %d rounds\n", rounds);
  PrintRatio("save", "plain write and flush", save, SaveGoal);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  // A fixed threshold: every large block is mapped afresh and unmapped when freed, for the plain
  // read and the load alike, instead of the allocator keeping freed memory for the next round.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  CatchProgramExits();
  std::string folder = (base / "qep-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  bool ok = false;
  try {
    ok = BenchLoading(folder, "large set", 500, 255, LargeSetLoadGoal, rounds) &&
         BenchLoading(folder, "many small pictures", 65535, 16, SmallPicturesLoadGoal, rounds) &&
         BenchSave(folder, rounds);
  } catch (const ToolError& error) {
    std::fprintf(stderr, "%s\n", error.message.c_str());
  }
  std::filesystem::remove_all(folder);
  if (!ok) {
    std::fprintf(stderr, "a transfer failed or the saved set differs\n");
    return 1;
  }
  return 0;
}
