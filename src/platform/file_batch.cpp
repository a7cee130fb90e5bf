#include "file_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "file_calls.h"
#include "save_signals.h"

namespace {

namespace calls = host_file_calls;

std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = calls::Write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FileBatch::~FileBatch() {
  for (const Staged& file : staged_) {
    if (!file.staging.empty()) ::unlink(file.staging.c_str());
  }
}

int FileBatch::Fail(const std::string& name, int error) {
  failedName_ = name;
  return error;
}

int FileBatch::Add(const std::string& name, std::span<const std::uint8_t> bytes) {
  // A file-size limit is a failed write, and no signal ends the process between the create of a
  // staging file and its entry in the list the destructor clears.
  HoldSignalsForSave();
  const int error = AddHeld(name, bytes);
  ReleaseSignalsAfterSave();
  return error;
}

int FileBatch::AddHeld(const std::string& name, std::span<const std::uint8_t> bytes) {
  struct stat info {};
  const bool exists = ::stat(name.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    // Devices and the like are written directly, never replaced.
    const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return Fail(name, errno);
    const int error = WriteAll(fd, bytes);
    if (calls::Close(fd) != 0 && error == 0) return Fail(name, errno);
    return error == 0 ? 0 : Fail(name, error);
  }
  // A replaced file keeps its permissions; one the user may not write is not replaced.
  mode_t mode = NewFileMode();
  if (exists) {
    if (::access(name.c_str(), W_OK) != 0) return Fail(name, errno);
    mode = info.st_mode & 07777;
  }
  std::string staging = name + ".part-XXXXXX";
  const int fd = calls::CreateUnique(staging.data());
  if (fd < 0) return Fail(name, errno);
  staged_.push_back({name, staging});
  int error = WriteAll(fd, bytes);
  if (error == 0 && calls::SetMode(fd, mode) != 0) error = errno;
  if (calls::Close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? 0 : Fail(name, error);
}

int FileBatch::SyncFileSystems(const std::set<std::string>& folders) {
  for (const std::string& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(folder, errno);
    const int result = ::syncfs(fd);
    const int error = errno;
    calls::Close(fd);
    if (result != 0) return Fail(folder, error);
  }
  return 0;
}

int FileBatch::Commit() {
  HoldSignalsForSave();
  const int error = CommitHeld();
  ReleaseSignalsAfterSave();
  return error;
}

int FileBatch::CommitHeld() {
  std::set<std::string> folders;
  for (const Staged& file : staged_) folders.insert(FolderOf(file.target));
  // One flush of each file system the files are on puts their contents on the disk before any
  // takes its name, so a crash cannot leave a partial file under a final name; a second one puts
  // the names there.
  if (const int error = SyncFileSystems(folders); error != 0) return error;
  for (std::size_t i = 0; i < staged_.size(); ++i) {
    const Staged& file = staged_[i];
    if (calls::Rename(file.staging.c_str(), file.target.c_str()) != 0) {
      const int error = errno;
      staged_.erase(staged_.begin(), staged_.begin() + static_cast<std::ptrdiff_t>(i));
      return Fail(file.target, error);
    }
  }
  staged_.clear();
  return SyncFileSystems(folders);
}
