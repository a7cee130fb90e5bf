// Exports the sample set and a generated set of 200 pictures as GIFs with qeptool and makes
// the same frames as small as gifsicle -O2 and ImageMagick's convert -layers Optimize can; prints
// the sizes, the median times of whole runs of each program and the ratios beside the goals
// (qeptool's GIF no larger and no slower than gifsicle's), after qeptool's start-up beside
// gifsicle's. Then times --png and --sheet exports and counts their flushes to the disk (the
// goal: one), where strace is installed.
//
// Usage: qep-bench-exports [FOLDER] [ROUNDS]
// FOLDER defaults to /dev/shm where it exists, so that disk flushes do not blur the comparison
// (gifsicle and convert do not flush); give a folder on a disk to count them in. QEPTOOL in the
// environment names another qeptool to measure, an older build say.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/set_codec.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with its output thrown away; returns its exit status, or -1.
int Run(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The median wall time of whole runs, in milliseconds; negative when a run fails.
double MedianMs(const std::vector<std::string>& words, int rounds) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    if (Run(words) != 0) return -1;
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool Installed(const std::string& program) {
  return Run({"sh", "-c", "command -v " + program}) == 0;
}

// 200 pictures of 64 x 64 in one chain at speed 1: a ball going round, a bar turning, a floor.
void WriteGeneratedSet(const std::string& name) {
  constexpr int Count = 200, Side = 64;
  std::vector<std::vector<std::uint8_t>> pixels(Count);
  SetModel set;
  for (int p = 0; p < Count; ++p) {
    std::vector<std::uint8_t>& picture = pixels[static_cast<std::size_t>(p)];
    const double cx = 32 + 20 * std::cos(p * 0.1), cy = 32 + 20 * std::sin(p * 0.13);
    for (int y = 0; y < Side; ++y) {
      for (int x = 0; x < Side; ++x) {
        std::uint8_t v = 0;
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 64) {
          v = static_cast<std::uint8_t>(40 + (x + y) % 3);
        } else if (std::abs((x - 32) * std::sin(p * 0.05) - (y - 32) * std::cos(p * 0.05)) < 2) {
          v = 15;
        } else if (y > 54) {
          v = static_cast<std::uint8_t>(26 + (x / 8) % 2);
        }
        picture.push_back(v);
      }
    }
    set.records.push_back(
        {Side, Side, static_cast<std::uint8_t>(p + 1 < Count ? p + 1 : 0), 1, 0, picture});
  }
  const std::vector<std::uint8_t> bytes = SetFileBytes(set);
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Case {
  std::string name;
  std::vector<std::string> input;  // SET [--palette PAL] [--from N]
};

void CompareGif(const std::string& qeptool, const Case& c, const fs::path& folder, int rounds,
                bool haveConvert) {
  const std::string ours = (folder / "ours.gif").string();
  const std::string full = (folder / "full.gif").string();
  const std::string gifsicle = (folder / "gifsicle.gif").string();
  const std::string convert = (folder / "convert.gif").string();
  std::vector<std::string> export_ = {qeptool, "export"};
  export_.insert(export_.end(), c.input.begin(), c.input.end());
  export_.insert(export_.end(), {"-o", ours});
  const double oursMs = MedianMs(export_, rounds);
  // The same frames, every one whole: what gifsicle and convert start from.
  if (oursMs < 0 || Run({"gifsicle", "--unoptimize", ours, "-o", full}) != 0) {
    std::printf("%-22s export failed\n", c.name.c_str());
    return;
  }
  const double gifsicleMs = MedianMs({"gifsicle", "-O2", full, "-o", gifsicle}, rounds);
  const auto size = [](const std::string& f) { return static_cast<double>(fs::file_size(f)); };
  std::printf(
      "%-22s qeptool %7.0f bytes %7.2f ms | gifsicle -O2 %7.0f bytes %7.2f ms | "
      "size %.3f (goal <= 1), time %.2f (goal <= 1)\n",
      c.name.c_str(), size(ours), oursMs, size(gifsicle), gifsicleMs, size(ours) / size(gifsicle),
      oursMs / gifsicleMs);
  if (haveConvert) {
    const double convertMs = MedianMs({"convert", full, "-layers", "Optimize", convert}, rounds);
    if (convertMs >= 0) {
      std::printf("%-22s convert -layers Optimize %7.0f bytes %7.2f ms | size %.3f, time %.2f\n",
                  "", size(convert), convertMs, size(ours) / size(convert), oursMs / convertMs);
    }
  }
}

// The flushes a run asks for (fsync, fdatasync, syncfs, sync), counted by strace; -1 without it.
int Flushes(const std::vector<std::string>& words, const fs::path& folder) {
  const std::string log = (folder / "strace.log").string();
  std::vector<std::string> traced = {"strace", "-f", "-qq", "-c",
                                     "-o",     log,  "-e",  "trace=fsync,fdatasync,syncfs,sync"};
  traced.insert(traced.end(), words.begin(), words.end());
  if (Run(traced) != 0) return -1;
  std::ifstream in(log);
  std::string line;
  int total = 0;
  while (std::getline(in, line)) {
    if (line.find("total") != std::string::npos) {
      // "% time, seconds, usecs/call, calls, [errors,] total"
      double share = 0, seconds = 0;
      unsigned long perCall = 0, calls = 0;
      if (std::sscanf(line.c_str(), "%lf %lf %lu %lu", &share, &seconds, &perCall, &calls) == 4) {
        total = static_cast<int>(calls);
      }
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  if (argc > 1 && argv[1][0] != '\0') base = argv[1];
  const fs::path folder = base / "qep-bench-exports";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  const char* other = std::getenv("QEPTOOL");
  const std::string qeptool = other != nullptr ? other : QEPTOOL_PATH;
  if (!Installed("gifsicle")) {
    std::fprintf(stderr, "gifsicle is not installed (scripts/setup installs it)\n");
    return 1;
  }
  fs::create_directories(folder);
  const std::string generated = (folder / "set200.qep").string();
  WriteGeneratedSet(generated);
  std::printf("%s in %s, median of %d runs each\n", qeptool.c_str(), folder.c_str(), rounds);

  // What every run pays before its first pixel, and a PNG export, the one that loads libpng;
  // start-ups differ by tens of microseconds, so they take more runs.
  const int startRounds = rounds * 20;
  const std::string apng = (folder / "ours.png").string();
  std::printf("start-up (median of %d) qeptool --version %.3f ms, info %.3f ms, export -o .png "
              "%.3f ms | gifsicle --version %.3f ms\n",
              startRounds, MedianMs({qeptool, "--version"}, startRounds),
              MedianMs({qeptool, "info", QEP_SAMPLE_SET}, startRounds),
              MedianMs({qeptool, "export", QEP_SAMPLE_SET, "-o", apng}, startRounds),
              MedianMs({"gifsicle", "--version"}, startRounds));

  const bool haveConvert = Installed("convert");
  const std::vector<Case> cases = {
      {"sample, chain 0", {QEP_SAMPLE_SET, "--palette", QEP_SAMPLE_PALETTE, "--from", "0"}},
      {"sample, chain 8", {QEP_SAMPLE_SET, "--palette", QEP_SAMPLE_PALETTE, "--from", "8"}},
      {"sample, chain 15", {QEP_SAMPLE_SET, "--palette", QEP_SAMPLE_PALETTE, "--from", "15"}},
      {"200 pictures", {generated}}};
  for (const Case& c : cases) CompareGif(qeptool, c, folder, rounds, haveConvert);

  const bool haveStrace = Installed("strace");
  for (const auto& [what, words] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"--png of 200 pictures",
            {qeptool, "export", generated, "--png", (folder / "pngs").string()}},
           {"--sheet of 200 pictures",
            {qeptool, "export", generated, "--sheet", (folder / "sheet.png").string()}}}) {
    const double ms = MedianMs(words, rounds);
    const int flushes = haveStrace ? Flushes(words, folder) : -1;
    std::printf("%-24s %8.2f ms, flushes to the disk: %d (goal: 1)\n", what.c_str(), ms, flushes);
  }
  fs::remove_all(folder);
  return 0;
}
