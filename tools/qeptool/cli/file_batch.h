#pragma once
// A group of files written together, as an export writes a folder of pictures. Each takes the
// route the editor's save takes (save_route.h): written beside its target with the old file's
// owner, group, mode and attributes, or kept until the commit and written in place where a rename
// would change what the file is. Once all are written they are flushed to the disk in one go
// before any takes its place, so a failure or a crash leaves no partial file and old files as
// they were, without the cost of a flush per file. A symbolic link to a file writes that file and
// stays a link; a file-size limit is a failed write; a signal that ends the process meanwhile
// removes the staging files on its way out.
#include <sys/types.h>

#include <cstdint>
#include <list>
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

  // Each returns 0 or the host's error number; the name that failed is in FailedName(). A name
  // that is a folder is EISDIR; one that is a FIFO, a device or a socket, directly or through a
  // link, is ENXIO: nothing is opened that could block or write elsewhere.
  int Add(const std::string& name, std::span<const std::uint8_t> bytes);
  int Commit();
  const std::string& FailedName() const { return failedName_; }
  // Whether the failed file was being written in place and is now neither old nor new.
  bool FailedFileDamaged() const { return failedDamaged_; }

private:
  struct Staged {
    std::string target;   // the file itself, links resolved
    std::string staging;  // empty: written in place at the commit
    std::vector<std::uint8_t> bytes;  // in place: what it will hold
    bool newFile = false;             // in place: made by the commit
  };
  int Fail(const std::string& name, int error);
  int AddHeld(const std::string& name, std::span<const std::uint8_t> bytes);
  int StageFile(Staged& file, int fd, std::span<const std::uint8_t> bytes, mode_t mode);
  int CommitHeld();
  int WriteInPlaceNow(const Staged& file);
  int SyncFileSystems(const std::set<std::string>& folders);

  // A list: the staging names stay where they are, listed for removal on an ending signal.
  std::list<Staged> staged_;
  std::string failedName_;
  bool failedDamaged_ = false;
};
