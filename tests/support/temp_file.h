#pragma once
// A file of given bytes in the temporary folder, removed with the object. It is made read-only,
// so a reader that asks for write access fails on it (for any user but root).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>

class TempFile {
public:
  explicit TempFile(std::span<const std::uint8_t> bytes) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "qep-test-" + std::to_string(std::random_device{}()) + "-" +
                             std::to_string(counter++);
    path_ = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }

private:
  std::string path_;
};

// A name in the temporary folder that no file has.
inline std::string MissingFileName() {
  return (std::filesystem::temp_directory_path() / "qep-test-no-such-file").string();
}
