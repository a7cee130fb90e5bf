#include "dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "console.h"
#include "file_calls.h"
#include "file_lock.h"
#include "held_lock.h"
#include "open_files.h"
#include "runtime_error.h"
#include "save_route.h"
#include "save_signals.h"

namespace {

namespace calls = host_file_calls;

struct OpenFile {
  int handle;
  std::string removeAtEnd;  // a staging file, or a file this save made, not finished yet
};
// The handle table: every file opened or created and not closed yet.
std::vector<OpenFile> openFiles;

std::string FolderOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

bool IsFolder(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The DOS code for a failed open or create of name, from the host's errno.
std::uint16_t DosErrorFor(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      // The host does not tell a missing file from a missing folder on the way to it.
      return IsFolder(FolderOf(name)) ? FileNotFound : PathNotFound;
    case ENOTDIR:
      return PathNotFound;
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    default:
      return FileAccessDenied;
  }
}

// False when the handle is not in the table, as after the end of the program has closed it.
bool Forget(int handle) {
  return std::erase_if(openFiles, [handle](const OpenFile& f) { return f.handle == handle; }) > 0;
}

void MarkClosed(DosFile& file) { file = DosFile{}; }

void Register(DosFile& file, int handle, std::string removeAtEnd) {
  openFiles.push_back({handle, std::move(removeAtEnd)});
  file.handle = handle;
}

// Makes the rename durable; a folder that cannot be synced is no reason to fail a finished save.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  calls::Sync(fd);
  calls::Close(fd);
}

std::uint32_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

void CloseFilesAtProgramEnd() {
  for (const OpenFile& f : openFiles) {
    calls::Close(f.handle);
    if (!f.removeAtEnd.empty()) ::unlink(f.removeAtEnd.c_str());
  }
  openFiles.clear();
  ReleaseFileLock();
  ReleaseAllSignalHolds();
}

std::uint16_t DosOpen(DosFile& file, std::string_view name, FileMode mode) {
  file = DosFile{};
  if (name.empty()) {
    file.handle = STDIN_FILENO;
    file.standardStream = true;
    return 0;
  }
  const std::string path(name);
  const int flags = (mode == FileMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return DosErrorFor(errno, path);
  // A read-only open of a folder succeeds on the host; DOS refuses it.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    calls::Close(fd);
    return FileAccessDenied;
  }
  Register(file, fd, {});
  return 0;
}

void FileOpen(DosFile& file, std::string_view name, FileMode mode, CodeLocation where) {
  if (const std::uint16_t code = DosOpen(file, name, mode); code != 0) RunError(code, where);
}

namespace {

void CreateNewFile(DosFile& file, const SaveTarget& target, CodeLocation where) {
  file.finalName = target.name;
  if (!StagingNameFits(target)) {
    // There is nothing to keep, so a name too long for a staging file is written directly and
    // removed again if the save fails.
    const int fd = ::open(file.finalName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) RunError(DosErrorFor(errno, file.finalName), where);
    Register(file, fd, file.finalName);
    file.route = SaveRoute::InPlace;
    file.newFile = true;
    return;
  }
  const int fd = CreateStagingFile(target, file.stagingName);
  if (fd < 0) RunError(DosErrorFor(errno, file.finalName), where);
  Register(file, fd, file.stagingName);
  file.route = SaveRoute::Staged;
  file.mode = 0666 & ~CurrentUmask();
}

// The bytes are kept until the close, when their length is known and the room for them can be
// made sure of before the first old byte is overwritten.
void OpenInPlace(DosFile& file, const SaveTarget& target, CodeLocation where) {
  const int fd = ::open(target.name.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) RunError(DosErrorFor(errno, target.name), where);
  Register(file, fd, {});
  file.route = SaveRoute::InPlace;
  file.finalName = target.name;
  // A set is never a program: the bits go before the new bytes come. A saver who may write the
  // file but not change its mode has them cleared by the kernel at the first write.
  constexpr mode_t Privileges = S_ISUID | S_ISGID;
  if ((target.info.st_mode & Privileges) != 0 &&
      calls::SetMode(fd, target.info.st_mode & 07777 & ~Privileges) != 0 && errno != EPERM) {
    RunError(DiskWriteError, where);
  }
}

}  // namespace

void FileCreate(DosFile& file, std::string_view name, CodeLocation where) {
  file = DosFile{};
  if (name.empty()) {
    file.handle = STDOUT_FILENO;
    file.standardStream = true;
    return;
  }
  SaveTarget target{std::string(name), {}, {}};
  const bool exists = ::stat(target.name.c_str(), &target.info) == 0;
  if (exists && !S_ISREG(target.info.st_mode)) {
    // Devices and the like are written directly, never replaced.
    const int fd = ::open(target.name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) RunError(DosErrorFor(errno, target.name), where);
    Register(file, fd, {});
    return;
  }
  HoldSignalsForSave();
  if (!exists) {
    target.folder = FolderOf(target.name);
    CreateNewFile(file, target, where);
    return;
  }
  // A file the user may not write is not replaced either.
  const int probe = ::open(target.name.c_str(), O_WRONLY | O_CLOEXEC);
  if (probe < 0) RunError(DosErrorFor(errno, target.name), where);
  calls::Close(probe);
  // Through a symbolic link the save writes the file it points to; the link stays a link.
  if (char* resolved = ::realpath(target.name.c_str(), nullptr)) {
    target.name = resolved;
    std::free(resolved);
  }
  target.folder = FolderOf(target.name);
  if (HeldLockIsOn(target.info)) RemoveStaleStagingFiles(target);

  if (StagingCanKeepTheFile(target)) {
    std::string staging;
    const int fd = CreateStagingFile(target, staging);
    if (fd >= 0 && CopyIdentity(target, fd)) {
      Register(file, fd, staging);
      file.route = SaveRoute::Staged;
      file.replacing = true;
      file.finalName = std::move(target.name);
      file.stagingName = std::move(staging);
      file.mode = target.info.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
      return;
    }
    const int error = errno;
    if (fd >= 0) {
      calls::Close(fd);
      ::unlink(staging.c_str());
    } else if (error != EACCES && error != EPERM) {
      RunError(DosErrorFor(error, target.name), where);
    }
    // The folder refused the staging file after all (an ACL, a security module), or the new file
    // could not be given the old one's owner or attributes: written in place, it keeps them.
  }
  OpenInPlace(file, target, where);
}

std::size_t FileReadUpTo(DosFile& file, std::span<std::uint8_t> bytes, CodeLocation where) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.handle, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RunError(DiskReadError, where);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void FileRead(DosFile& file, std::span<std::uint8_t> bytes, CodeLocation where) {
  if (FileReadUpTo(file, bytes, where) < bytes.size()) RunError(DiskReadError, where);
}

namespace {

// The staging file's contents so far, read back before it goes.
bool ReadBack(int handle, std::vector<std::uint8_t>& bytes) {
  const off_t length = ::lseek(handle, 0, SEEK_CUR);
  if (length < 0) return false;
  bytes.resize(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(handle, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// The disk has no room for a second copy: the staging file goes, and the file is written in
// place, as it would have been without staging, after all that was staged. Any other failure to
// get there is the full disk's write error.
void WriteInPlaceInstead(DosFile& file, std::span<const std::uint8_t> rest, CodeLocation where) {
  std::vector<std::uint8_t> staged;
  const bool readBack = ReadBack(file.handle, staged);
  Forget(file.handle);
  calls::Close(file.handle);
  ::unlink(file.stagingName.c_str());
  SaveTarget target{file.finalName, FolderOf(file.finalName), {}};
  if (!readBack || ::stat(target.name.c_str(), &target.info) != 0) {
    RunError(DiskWriteError, where);
  }
  OpenInPlace(file, target, where);
  file.pending = std::move(staged);
  file.pending.insert(file.pending.end(), rest.begin(), rest.end());
}

}  // namespace

void FileWrite(DosFile& file, std::span<const std::uint8_t> bytes, CodeLocation where) {
  if (file.route == SaveRoute::InPlace) {
    file.pending.insert(file.pending.end(), bytes.begin(), bytes.end());
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = calls::Write(file.handle, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    const bool noRoom = put == 0 || (put < 0 && (errno == ENOSPC || errno == EDQUOT));
    if (noRoom && file.route == SaveRoute::Staged && file.replacing) {
      WriteInPlaceInstead(file, bytes.subspan(done), where);
      return;
    }
    if (put <= 0) RunError(DiskWriteError, where);
    done += static_cast<std::size_t>(put);
  }
}

namespace {

// In place: the kept bytes from the start are the file; the rest of the old contents goes.
void FinishInPlace(DosFile& file, CodeLocation where) {
  const InPlaceResult result = WriteInPlace(file.handle, file.pending);
  if (result == InPlaceResult::Written) {
    if (file.newFile) SyncFolder(FolderOf(file.finalName));
    return;
  }
  if (file.newFile) {
    ::unlink(file.finalName.c_str());
  } else if (result == InPlaceResult::Damaged) {
    ConsoleWriteHostError("The save of " + file.finalName +
                          " failed part-way: the file on disk is now damaged.");
  }
  RunError(DiskWriteError, where);
}

[[noreturn]] void AbandonStaging(const DosFile& file, int lockHandle, std::uint16_t code,
                                 CodeLocation where) {
  if (lockHandle >= 0) ::close(lockHandle);
  ::unlink(file.stagingName.c_str());
  RunError(code, where);
}

// Staged: on any failure the staging file is removed and the target stays as it was.
void FinishStaged(DosFile& file, CodeLocation where) {
  const auto fail = [&](std::uint16_t code, int lockHandle) {
    AbandonStaging(file, lockHandle, code, where);
  };
  if (calls::SetMode(file.handle, static_cast<mode_t>(file.mode)) != 0 ||
      calls::Sync(file.handle) != 0) {
    calls::Close(file.handle);
    fail(DiskWriteError, -1);
  }
  // The staging file's lock outlives this close, through the rename: a writer holding the lock of
  // the name holds it on the new file from the moment it is there.
  const int lockHandle = ::fcntl(file.handle, F_DUPFD_CLOEXEC, 0);
  if (lockHandle < 0) {
    calls::Close(file.handle);
    fail(TooManyOpenFiles, -1);
  }
  struct stat replaced {};
  const bool heldOnTarget =
      ::stat(file.finalName.c_str(), &replaced) == 0 && HeldLockIsOn(replaced);
  if (calls::Close(file.handle) != 0) fail(DiskWriteError, lockHandle);
  if (calls::Rename(file.stagingName.c_str(), file.finalName.c_str()) != 0) {
    fail(DosErrorFor(errno, file.finalName), lockHandle);
  }
  if (heldOnTarget) {
    MoveHeldLockTo(lockHandle);
  } else {
    ::close(lockHandle);
  }
  SyncFolder(FolderOf(file.finalName));
}

}  // namespace

void FileClose(DosFile& file, CodeLocation where) {
  // An exit hook lets the program go on past its end; the files it had open are closed by then.
  if (file.standardStream || file.handle < 0 || !Forget(file.handle)) {
    MarkClosed(file);
    return;
  }
  switch (file.route) {
    case SaveRoute::None: {
      const int result = calls::Close(file.handle);
      const int error = errno;
      MarkClosed(file);
      if (result != 0 && error != EINTR) RunError(DiskWriteError, where);
      return;
    }
    case SaveRoute::InPlace:
      FinishInPlace(file, where);
      break;
    case SaveRoute::Staged:
      FinishStaged(file, where);
      break;
  }
  MarkClosed(file);
  // Only now may a quit signal that came during the save end the process.
  ReleaseSignalsAfterSave();
}

namespace {

struct stat FileInfo(DosFile& file, CodeLocation where) {
  struct stat info {};
  if (::fstat(file.handle, &info) != 0) RunError(FileAccessDenied, where);
  return info;
}

}  // namespace

std::uint64_t FileSize(DosFile& file, CodeLocation where) {
  return static_cast<std::uint64_t>(std::max<off_t>(FileInfo(file, where).st_size, 0));
}

std::uint64_t FilePosition(DosFile& file, CodeLocation where) {
  const off_t position = ::lseek(file.handle, 0, SEEK_CUR);
  if (position < 0) RunError(FileAccessDenied, where);
  return static_cast<std::uint64_t>(position);
}

bool FileIsRegular(DosFile& file, CodeLocation where) {
  return !file.standardStream && S_ISREG(FileInfo(file, where).st_mode);
}
