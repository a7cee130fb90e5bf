#pragma once
// A group of files written together, as an export writes a folder of pictures. Each file is
// written beside its target; once all are written they are flushed to the disk in one go and
// take their places, so a failure or a crash leaves no partial file and old files as they were,
// without the cost of a flush per file. A file-size limit is a failed write.
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

class FileBatch {
public:
  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  ~FileBatch();  // removes what was written but not committed

  // Each returns 0 or the host's error number; the name that failed is in FailedName().
  int Add(const std::string& name, std::span<const std::uint8_t> bytes);
  int Commit();
  const std::string& FailedName() const { return failedName_; }

private:
  struct Staged {
    std::string target;
    std::string staging;  // empty: written in place (a device, say)
  };
  int Fail(const std::string& name, int error);
  int AddHeld(const std::string& name, std::span<const std::uint8_t> bytes);
  int CommitHeld();
  int SyncFileSystems(const std::set<std::string>& folders);

  std::vector<Staged> staged_;
  std::string failedName_;
};
