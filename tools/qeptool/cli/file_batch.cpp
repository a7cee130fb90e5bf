#include "cli/file_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file_calls.h"
#include "platform/save_route.h"
#include "platform/save_signals.h"

namespace {

namespace calls = host_file_calls;

std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

constexpr mode_t Privileges = S_ISUID | S_ISGID;

}  // namespace

FileBatch::~FileBatch() {
  for (const Staged& file : staged_) {
    if (file.staging.empty()) continue;
    ::unlink(file.staging.c_str());
    KeepOnEndingSignal(file.staging.c_str());
  }
}

int FileBatch::Fail(const std::string& name, int error) {
  failedName_ = name;
  return error;
}

int FileBatch::Add(const std::string& name, std::span<const std::uint8_t> bytes) {
  // A file-size limit is a failed write, and no signal ends the process between the create of a
  // staging file and its entry in the list of files to remove.
  HoldSignalsForSave();
  const int error = AddHeld(name, bytes);
  ReleaseSignalsAfterSave();
  return error;
}

int FileBatch::AddHeld(const std::string& name, std::span<const std::uint8_t> bytes) {
  SaveTarget target{name, FolderOf(name), {}};
  const bool exists = ::stat(name.c_str(), &target.info) == 0;
  if (exists && S_ISDIR(target.info.st_mode)) return Fail(name, EISDIR);
  if (exists && !S_ISREG(target.info.st_mode)) return Fail(name, ENXIO);
  if (!exists && errno != ENOENT) return Fail(name, errno);
  Staged& file = staged_.emplace_back();
  if (!exists) {
    file.target = name;
    if (!StagingNameFits(target)) {
      // Nothing to keep: a name too long for a staging name is made at the commit.
      file.newFile = true;
      file.bytes.assign(bytes.begin(), bytes.end());
      return 0;
    }
    const int fd = CreateStagingFile(target, file.staging);
    if (fd < 0) {
      const int error = errno;
      staged_.pop_back();
      return Fail(name, error);
    }
    return StageFile(file, fd, bytes, NewFileMode());
  }
  // A file the user may not write is not replaced either.
  if (::access(name.c_str(), W_OK) != 0) {
    staged_.pop_back();
    return Fail(name, errno);
  }
  if (char* resolved = ::realpath(name.c_str(), nullptr)) {
    target.name = resolved;
    target.folder = FolderOf(target.name);
    std::free(resolved);
  }
  file.target = target.name;
  if (StagingCanKeepTheFile(target)) {
    const int fd = CreateStagingFile(target, file.staging);
    if (fd >= 0 && CopyIdentity(target, fd)) {
      return StageFile(file, fd, bytes, target.info.st_mode & 07777 & ~Privileges);
    }
    const int error = errno;
    if (fd >= 0) {
      calls::Close(fd);
      ::unlink(file.staging.c_str());
    }
    file.staging.clear();
    if (fd < 0 && error != EACCES && error != EPERM) {
      staged_.pop_back();
      return Fail(name, error);
    }
    // Refused the staging file or the old one's identity: written in place, it keeps them.
  }
  file.bytes.assign(bytes.begin(), bytes.end());
  return 0;
}

// Writes the staging file open at fd, listed for removal until it takes its name.
int FileBatch::StageFile(Staged& file, int fd, std::span<const std::uint8_t> bytes, mode_t mode) {
  RemoveOnEndingSignal(file.staging.c_str());
  std::size_t written = 0;
  int error = WriteAll(fd, bytes, written) ? 0 : errno;
  if (error == 0 && calls::SetMode(fd, mode) != 0) error = errno;
  // Closing gives up the staging file's lock; its entry in this batch keeps it from being taken
  // for a leftover only as long as the batch lives, which is as long as it is a staging file.
  if (calls::Close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? 0 : Fail(file.target, error);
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

int FileBatch::WriteInPlaceNow(const Staged& file) {
  const int flags = O_WRONLY | O_CLOEXEC | (file.newFile ? O_CREAT | O_EXCL : 0);
  const int fd = ::open(file.target.c_str(), flags, NewFileMode());
  if (fd < 0) return Fail(file.target, errno);
  struct stat info {};
  // A set is never a program: the bits go before the new bytes come.
  if (::fstat(fd, &info) == 0 && (info.st_mode & Privileges) != 0) {
    calls::SetMode(fd, info.st_mode & 07777 & ~Privileges);
  }
  const InPlaceResult result = WriteInPlace(fd, file.bytes);
  if (result == InPlaceResult::Written) return 0;
  const int error = errno;
  if (file.newFile) ::unlink(file.target.c_str());
  failedDamaged_ = result == InPlaceResult::Damaged && !file.newFile;
  return Fail(file.target, error);
}

int FileBatch::CommitHeld() {
  std::set<std::string> folders;
  for (const Staged& file : staged_) folders.insert(FolderOf(file.target));
  // One flush of each file system the files are on puts their contents on the disk before any
  // takes its name, so a crash cannot leave a partial file under a final name; a second one puts
  // the names there.
  if (const int error = SyncFileSystems(folders); error != 0) return error;
  while (!staged_.empty()) {
    const Staged& file = staged_.front();
    if (file.staging.empty()) {
      if (const int error = WriteInPlaceNow(file); error != 0) return error;
    } else if (calls::Rename(file.staging.c_str(), file.target.c_str()) != 0) {
      return Fail(file.target, errno);
    } else {
      KeepOnEndingSignal(file.staging.c_str());
    }
    staged_.pop_front();
  }
  return SyncFileSystems(folders);
}
