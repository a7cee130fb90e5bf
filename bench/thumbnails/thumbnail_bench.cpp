// Runs `qeptool thumbnail` on the sets a file manager may meet in a folder it did not choose (a
// sparse file of 2 GB, a set of 4.26 GB and the same cut off at 2 GB, a set of one picture and
// 5 GB of trailing bytes, a palette of 2 GB beside a set, a link to /dev/zero, a FIFO, a set
// whose every record wraps its pixel count) and prints for each
// the slowest wall time and the largest peak memory of its runs, the lines on standard error and
// whether both are within the bounds: 0.2 s and 32 MB.
//
// Usage: qep-bench-thumbnails [FOLDER] [ROUNDS]
// FOLDER defaults to a fresh one in the system's temporary folder; its files are sparse, the
// largest costing 256 MB of it. QEPTOOL
// in the environment names another qeptool to measure, an older build say. A run that has not
// ended after 20 s (a FIFO read by an older build) is killed and counted as such.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double TimeBound_s = 0.2;
constexpr long MemoryBound_kB = 32 * 1024;
constexpr auto Patience = std::chrono::seconds(20);

struct Measure {
  double seconds = 0;
  long peak_kB = 0;
  int status = -1;  // -1: killed after the patience ran out
  std::size_t errorLines = 0;
};

void Put(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A set of one 20 x 20 picture; `count` is what its header declares.
std::vector<std::uint8_t> SmallSet(std::uint16_t count) {
  std::vector<std::uint8_t> set = {'Q', 'E', 'P', 'v', '4', static_cast<std::uint8_t>(count),
                                   static_cast<std::uint8_t>(count >> 8), 0, 0, 0, 0,
                                   20, 0, 20, 0, 0, 0, 0};
  set.resize(set.size() + 400, 7);
  return set;
}

// 65,535 records of 65,535 x 65,535, each holding the one pixel its 16-bit count leaves.
std::vector<std::uint8_t> WrappedSet() {
  std::vector<std::uint8_t> set = {'Q', 'E', 'P', 'v', '4', 0xFF, 0xFF, 0, 0, 0, 0};
  for (int p = 0; p < 65535; ++p) set.insert(set.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1});
  return set;
}

// 65,535 pictures of 255 x 255, 4.26 GB: the record headers written, the pixels left sparse (each
// header still costs a page). Cut off at `size` when that is smaller.
void LargeSet(const fs::path& file, std::uintmax_t size) {
  constexpr std::uint16_t Side = 255;
  constexpr std::uintmax_t Record = 7 + std::uintmax_t{Side} * Side;
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::uint8_t header[] = {'Q', 'E', 'P', 'v', '4', 0xFF, 0xFF, 0, 0, 0, 0};
  pwrite(fd, header, sizeof header, 0);
  const std::uint8_t record[] = {Side, 0, Side, 0, 0, 1, 0};
  for (std::uintmax_t p = 0, at = sizeof header; p < 65535 && at < size; ++p, at += Record) {
    pwrite(fd, record, sizeof record, static_cast<off_t>(at));
  }
  ftruncate(fd, static_cast<off_t>(std::min(size, sizeof header + 65535 * Record)));
  close(fd);
}

void Sized(const fs::path& file, std::uintmax_t size) {
  if (!fs::exists(file)) Put(file, {});
  fs::resize_file(file, size);
}

constexpr std::uintmax_t GiB = std::uintmax_t{1} << 30;

struct Case {
  const char* name;
  std::function<void(const fs::path& set)> make;
};

Measure RunOnce(const std::string& tool, const fs::path& set, const fs::path& folder) {
  const std::string setName = set.string(), out = (folder / "out.png").string();
  const std::string errName = (folder / "err.txt").string();
  std::vector<std::string> words = {tool, "thumbnail", setName, out};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Measure measure;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return measure;
  int status = 0;
  rusage usage{};
  bool killed = false;
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (!killed && std::chrono::steady_clock::now() - start > Patience) {
      kill(pid, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measure.peak_kB = usage.ru_maxrss;
  measure.status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errName);
  measure.errorLines = static_cast<std::size_t>(
      std::count(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>(), '\n'));
  fs::remove(out);
  return measure;
}

}  // namespace

int main(int argc, char** argv) {
  const char* other = std::getenv("QEPTOOL");
  const std::string tool = other != nullptr ? other : QEPTOOL_PATH;
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "qep-bench-thumbnails";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::create_directories(folder);

  const std::vector<Case> cases = {
      {"sparse file of 2 GB", [](const fs::path& set) { Sized(set, 2 * GiB); }},
      {"set of 4.26 GB", [](const fs::path& set) { LargeSet(set, UINTMAX_MAX); }},
      {"the same set cut off at 2 GB", [](const fs::path& set) { LargeSet(set, 2 * GiB); }},
      {"set of 5 GB, trailing bytes",
       [](const fs::path& set) {
         Put(set, SmallSet(1));
         Sized(set, 5 * GiB);
       }},
      {"palette of 2 GB beside",
       [](const fs::path& set) {
         Put(set, SmallSet(1));
         Sized(fs::path(set).replace_extension(".col"), 2 * GiB);
       }},
      {"link to /dev/zero", [](const fs::path& set) { fs::create_symlink("/dev/zero", set); }},
      {"FIFO", [](const fs::path& set) { mkfifo(set.c_str(), 0600); }},
      {"wrapped sizes, 65,535 records", [](const fs::path& set) { Put(set, WrappedSet()); }},
  };

  std::printf("%s, %d rounds; bounds %.1f s and %ld MB\n", tool.c_str(), rounds, TimeBound_s,
              MemoryBound_kB / 1024);
  std::printf("%-32s %10s %10s %7s %12s  %s\n", "case", "slowest s", "peak KB", "status",
              "stderr lines", "within");
  bool allWithin = true;
  for (const Case& c : cases) {
    const fs::path caseFolder = folder / "case";
    fs::remove_all(caseFolder);
    fs::create_directories(caseFolder);
    const fs::path set = caseFolder / "set.qep";
    c.make(set);
    Measure worst;
    for (int r = 0; r < rounds; ++r) {
      const Measure m = RunOnce(tool, set, caseFolder);
      worst.seconds = std::max(worst.seconds, m.seconds);
      worst.peak_kB = std::max(worst.peak_kB, m.peak_kB);
      worst.status = m.status;
      worst.errorLines = std::max(worst.errorLines, m.errorLines);
    }
    const bool within = worst.status != -1 && worst.seconds <= TimeBound_s &&
                        worst.peak_kB <= MemoryBound_kB && worst.errorLines <= 3;
    allWithin = allWithin && within;
    std::printf("%-32s %10.3f %10ld %7d %12zu  %s\n", c.name, worst.seconds, worst.peak_kB,
                worst.status, worst.errorLines, within ? "yes" : "NO");
    fs::remove_all(caseFolder);
  }
  fs::remove_all(folder);
  return allWithin ? 0 : 1;
}
