#include "dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "file_calls.h"
#include "open_files.h"
#include "runtime_error.h"

namespace {

namespace calls = host_file_calls;

struct OpenFile {
  int handle;
  std::string stagingName;  // a created file still being written beside its target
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
    if (!f.stagingName.empty()) ::unlink(f.stagingName.c_str());
  }
  openFiles.clear();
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
  openFiles.push_back({fd, {}});
  file.handle = fd;
  return 0;
}

void FileOpen(DosFile& file, std::string_view name, FileMode mode, CodeLocation where) {
  if (const std::uint16_t code = DosOpen(file, name, mode); code != 0) RunError(code, where);
}

void FileCreate(DosFile& file, std::string_view name, CodeLocation where) {
  file = DosFile{};
  if (name.empty()) {
    file.handle = STDOUT_FILENO;
    file.standardStream = true;
    return;
  }
  std::string target(name);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    // Devices and the like are written directly, never replaced.
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) RunError(DosErrorFor(errno, target), where);
    openFiles.push_back({fd, {}});
    file.handle = fd;
    return;
  }
  std::uint32_t permissions = 0666 & ~CurrentUmask();
  if (exists) {
    // A file the user may not write is not replaced either.
    const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) RunError(DosErrorFor(errno, target), where);
    calls::Close(probe);
    // Through a symbolic link the save replaces the file it points to, not the link.
    if (char* resolved = ::realpath(target.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
    permissions = info.st_mode & 07777;
  }
  std::string staging = target + ".save-XXXXXX";
  const int fd = calls::CreateUnique(staging.data());
  if (fd < 0) RunError(DosErrorFor(errno, target), where);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  openFiles.push_back({fd, staging});
  file.handle = fd;
  file.finalName = std::move(target);
  file.stagingName = std::move(staging);
  file.mode = permissions;
}

void FileRead(DosFile& file, std::span<std::uint8_t> bytes, CodeLocation where) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.handle, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) RunError(DiskReadError, where);
    done += static_cast<std::size_t>(got);
  }
}

void FileWrite(DosFile& file, std::span<const std::uint8_t> bytes, CodeLocation where) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = calls::Write(file.handle, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) RunError(DiskWriteError, where);
    done += static_cast<std::size_t>(put);
  }
}

void FileClose(DosFile& file, CodeLocation where) {
  // An exit hook lets the program go on past its end; the files it had open are closed by then.
  if (file.standardStream || file.handle < 0 || !Forget(file.handle)) {
    MarkClosed(file);
    return;
  }
  if (file.stagingName.empty()) {
    const int result = calls::Close(file.handle);
    const int error = errno;
    MarkClosed(file);
    if (result != 0 && error != EINTR) RunError(DiskWriteError, where);
    return;
  }
  // Staged: on any failure the staging file is removed and the target stays as it was.
  if (calls::SetMode(file.handle, static_cast<mode_t>(file.mode)) != 0 ||
      calls::Sync(file.handle) != 0) {
    calls::Close(file.handle);
    ::unlink(file.stagingName.c_str());
    RunError(DiskWriteError, where);
  }
  if (calls::Close(file.handle) != 0) {
    ::unlink(file.stagingName.c_str());
    RunError(DiskWriteError, where);
  }
  if (calls::Rename(file.stagingName.c_str(), file.finalName.c_str()) != 0) {
    const int error = errno;
    ::unlink(file.stagingName.c_str());
    RunError(DosErrorFor(error, file.finalName), where);
  }
  SyncFolder(FolderOf(file.finalName));
  MarkClosed(file);
}

std::uint32_t FileSize(DosFile& file, CodeLocation where) {
  struct stat info {};
  if (::fstat(file.handle, &info) != 0) RunError(FileAccessDenied, where);
  return static_cast<std::uint32_t>(std::min<off_t>(info.st_size, UINT32_MAX));
}

std::uint32_t FilePosition(DosFile& file, CodeLocation where) {
  const off_t position = ::lseek(file.handle, 0, SEEK_CUR);
  if (position < 0) RunError(FileAccessDenied, where);
  return static_cast<std::uint32_t>(std::min<off_t>(position, UINT32_MAX));
}
