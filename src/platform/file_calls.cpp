/*
 * Thin forwards to the host's file calls: nothing is retried here, so callers handle EINTR and
 * short writes themselves.
 */
#include "file_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host_file_calls {

ssize_t Write(int handle, const void* bytes, std::size_t count) {
  return ::write(handle, bytes, count);
}
int Sync(int handle) { return ::fsync(handle); }
int SetMode(int handle, mode_t mode) { return ::fchmod(handle, mode); }
int SetOwner(int handle, uid_t owner, gid_t group) { return ::fchown(handle, owner, group); }
int SetAttribute(int handle, const char* name, const void* value, std::size_t size) {
  return ::fsetxattr(handle, name, value, size, 0);
}
int Truncate(int handle, off_t length) { return ::ftruncate(handle, length); }
int Reserve(int handle, off_t length) {
  const int error = ::posix_fallocate(handle, 0, length);
  // posix_fallocate returns its error number instead of setting errno, so the number is copied
  // there: a full disk gives ENOSPC, which becomes errno and a result of -1.
  errno = error;
  return error == 0 ? 0 : -1;
}
int Close(int handle) { return ::close(handle); }
int Rename(const char* from, const char* to) { return std::rename(from, to); }
int CreateUnique(char* nameTemplate) { return ::mkstemp(nameTemplate); }

}  // namespace host_file_calls
