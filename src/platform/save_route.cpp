#include "save_route.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <string_view>
#include <vector>

#include "file_calls.h"
#include "held_lock.h"

namespace {

namespace calls = host_file_calls;

constexpr std::string_view StagingSuffix = ".save-XXXXXX";

std::string BaseName(const std::string& name) {
  const auto slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Calls a list or get function of the xattr family until the buffer holds the whole answer (the
// attributes may change between asking for the size and asking for the bytes).
template <typename Call>
bool FetchAll(Call call, std::vector<char>& bytes) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    const ssize_t got = call(bytes.data(), bytes.size());
    if (got >= 0) {
      bytes.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// The names of a file's extended attributes; none where the file system keeps none.
template <typename List>
bool AttributeNames(List list, std::vector<std::string>& names) {
  std::vector<char> bytes;
  if (!FetchAll(list, bytes)) return errno == ENOTSUP;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::string name(bytes.data() + at);
    at += name.size() + 1;
    names.push_back(name);
  }
  return true;
}

// system.posix_acl_access and _default are attributes like any other, so this copies the ACLs
// too. The staging file may have inherited a default ACL of the folder that the old file lacks;
// that one is taken off.
bool CopyAttributes(const std::string& from, int handle) {
  std::vector<std::string> wanted, present;
  if (!AttributeNames([&](char* b, std::size_t n) { return ::llistxattr(from.c_str(), b, n); },
                      wanted) ||
      !AttributeNames([&](char* b, std::size_t n) { return ::flistxattr(handle, b, n); },
                      present)) {
    return false;
  }
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
        ::fremovexattr(handle, name.c_str()) != 0) {
      return false;
    }
  }
  for (const std::string& name : wanted) {
    std::vector<char> value;
    if (!FetchAll([&](char* b, std::size_t n) { return ::lgetxattr(from.c_str(), name.c_str(), b, n); },
                  value) ||
        calls::SetAttribute(handle, name.c_str(), value.data(), value.size()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string StagingTemplate(const SaveTarget& target) {
  return target.name + std::string(StagingSuffix);
}

bool StagingNameFits(const SaveTarget& target) {
  const long nameMax = ::pathconf(target.folder.c_str(), _PC_NAME_MAX);
  const std::size_t limit = nameMax > 0 ? static_cast<std::size_t>(nameMax) : NAME_MAX;
  return BaseName(StagingTemplate(target)).size() <= limit;
}

bool StagingCanKeepTheFile(const SaveTarget& target) {
  // Another hard link would go on naming the old contents: a rename replaces a name, not a file.
  if (target.info.st_nlink > 1) return false;
  // The staging name is the target's with a suffix; beyond the folder's name limit it cannot be
  // made, though the target's own name is fine.
  if (!StagingNameFits(target)) return false;
  // A folder the saver may not add to (a shared read-only folder) has no room for a staging file,
  // though the file itself may be writable.
  if (::faccessat(AT_FDCWD, target.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  // In a sticky folder only the owner of the file or of the folder may rename over the name;
  // others allowed to write the file write it where it is. The superuser may do either.
  struct stat folder {};
  if (::stat(target.folder.c_str(), &folder) != 0) return false;
  const uid_t saver = ::geteuid();
  if ((folder.st_mode & S_ISVTX) != 0 && saver != 0 && folder.st_uid != saver &&
      target.info.st_uid != saver) {
    return false;
  }
  return true;
}

bool CopyIdentity(const SaveTarget& target, int stagingHandle) {
  struct stat made {};
  if (::fstat(stagingHandle, &made) != 0) return false;
  // The new file is the saver's, in the saver's or the folder's group. Giving it the old owner
  // takes the superuser, and the old group membership of it: where that is refused, the rename
  // would change whose file the set is.
  if ((made.st_uid != target.info.st_uid || made.st_gid != target.info.st_gid) &&
      calls::SetOwner(stagingHandle, target.info.st_uid, target.info.st_gid) != 0) {
    return false;
  }
  // Attributes the saver may not read or set (another's security labels, for one) would be lost.
  return CopyAttributes(target.name, stagingHandle);
}

void RemoveStaleStagingFiles(const SaveTarget& target) {
  const std::string prefix = BaseName(target.name) + ".save-";
  const std::size_t length = prefix.size() + StagingSuffix.size() - std::string_view(".save-").size();
  DIR* folder = ::opendir(target.folder.c_str());
  if (folder == nullptr) return;
  const int folderHandle = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name(entry->d_name);
    if (name.size() != length || !name.starts_with(prefix)) continue;
    const int handle =
        ::openat(folderHandle, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) continue;
    struct stat info {};
    // Every writer locks its staging file as soon as it exists; one we can lock has lost its
    // writer, killed before it could clean up.
    if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && TryLock(handle)) {
      ::unlinkat(folderHandle, entry->d_name, 0);
    }
    ::close(handle);
  }
  ::closedir(folder);
}

int CreateStagingFile(const SaveTarget& target, std::string& staging) {
  staging = StagingTemplate(target);
  const int fd = calls::CreateUnique(staging.data());
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  TryLock(fd);
  return fd;
}

bool WriteAll(int handle, std::span<const std::uint8_t> bytes, std::size_t& done) {
  done = 0;
  while (done < bytes.size()) {
    const ssize_t put = calls::Write(handle, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

namespace {

// Whether the file-size limit lets the file grow to length.
bool WithinSizeLimit(std::size_t length) {
  struct rlimit limit {};
  return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         length <= limit.rlim_cur;
}

// Whether the disk has the room for length bytes of the file, reserved in it now. A file system
// that cannot reserve leaves the question open, and the write goes ahead.
bool RoomReserved(int handle, std::size_t length) {
  if (length == 0 || calls::Reserve(handle, static_cast<off_t>(length)) == 0) return true;
  return errno != ENOSPC && errno != EDQUOT && errno != EFBIG && errno != EIO;
}

}  // namespace

InPlaceResult WriteInPlace(int handle, std::span<const std::uint8_t> bytes) {
  const std::size_t length = bytes.size();
  if (!WithinSizeLimit(length)) {
    calls::Close(handle);
    errno = EFBIG;
    return InPlaceResult::Untouched;
  }
  if (!RoomReserved(handle, length)) {
    const int error = errno;
    calls::Close(handle);
    errno = error;
    return InPlaceResult::Untouched;
  }
  std::size_t written = 0;
  const bool wrote = WriteAll(handle, bytes, written);
  const bool failed = !wrote || calls::Truncate(handle, static_cast<off_t>(length)) != 0 ||
                      calls::Sync(handle) != 0;
  const int error = errno;
  const bool closed = calls::Close(handle) == 0;
  if (!failed && closed) return InPlaceResult::Written;
  if (failed) errno = error;
  return written > 0 || wrote ? InPlaceResult::Damaged : InPlaceResult::Untouched;
}
