// Loads and saves a set of 500 pictures of 255 x 255 (about 32 MB) and compares each with the
// plain transfer of the same bytes: one read of the whole file, one write of it followed by a
// flush to disk. Prints the median of several rounds and the ratios.
//
// Usage: qep-bench-picture-set [FOLDER] [ROUNDS]   (FOLDER defaults to the temporary folder)
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pictures/picture_set.h"

namespace {

constexpr int Pictures = 500;
constexpr int Side = 255;

std::vector<std::uint8_t> SetBytes() {
  std::vector<std::uint8_t> bytes = {'Q', 'E', 'P', 'v', '4', Pictures & 0xFF, Pictures >> 8,
                                     1,   2,   3,   4};
  for (int p = 0; p < Pictures; ++p) {
    const std::uint8_t record[7] = {Side, 0, Side, 0, static_cast<std::uint8_t>(p + 1), 3, 0};
    bytes.insert(bytes.end(), record, record + 7);
    for (int i = 0; i < Side * Side; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 13 + p));
  }
  return bytes;
}

// Into a buffer that already has the file's size, so only the transfer is timed.
bool PlainRead(const std::string& name, std::vector<std::uint8_t>& into) {
  const int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::read(fd, into.data(), into.size()) == static_cast<ssize_t>(into.size());
  ::close(fd);
  return ok;
}

bool PlainWriteAndFlush(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

double MedianMs(int rounds, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              start)
                        .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  std::string folder = (base / "qep-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string setName = folder + "/set.qep";
  const std::string plainName = folder + "/plain.bin";
  const std::vector<std::uint8_t> bytes = SetBytes();
  if (!PlainWriteAndFlush(setName, bytes)) {
    std::perror("writing the set");
    return 1;
  }
  PictureSetName = setName;

  bool ok = true;
  std::vector<std::uint8_t> buffer(bytes.size());
  const double readMs = MedianMs(rounds, [&] { ok = PlainRead(setName, buffer) && ok; });
  const double loadMs = MedianMs(rounds, [] {
    ResetPictureSet();
    ReadPictureSet();
  });
  const double writeMs = MedianMs(rounds, [&] { ok = PlainWriteAndFlush(plainName, bytes) && ok; });
  const double saveMs = MedianMs(rounds, [] { SavePictureSet(); });

  std::vector<std::uint8_t> saved(bytes.size());
  ok = PlainRead(setName, saved) && saved == bytes && ok;
  std::filesystem::remove_all(folder);
  if (!ok) {
    std::fprintf(stderr, "a transfer failed or the saved set differs\n");
    return 1;
  }

  std::printf("set: %d pictures of %d x %d, %zu bytes; median of %d rounds\n", Pictures, Side, Side,
              bytes.size(), rounds);
  std::printf("load %8.2f ms   plain read            %8.2f ms   ratio %.2f (goal 1.20)\n", loadMs,
              readMs, loadMs / readMs);
  std::printf("save %8.2f ms   plain write and flush %8.2f ms   ratio %.2f (goal 1.30)\n", saveMs,
              writeMs, saveMs / writeMs);
  return 0;
}
