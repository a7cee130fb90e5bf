#pragma once
// A file system of one megabyte mounted over a folder while this lives, for saves on a nearly
// full disk. Mounting takes the superuser; elsewhere mounted() is false and the test skips.
#include <filesystem>

class SmallFileSystem {
public:
  explicit SmallFileSystem(const std::filesystem::path& folder);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  // Remounts it read-only, with what it holds; false where that is refused.
  bool MakeReadOnly();

private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};
