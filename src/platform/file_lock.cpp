#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "held_lock.h"

namespace {

int heldHandle = -1;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// flock locks belong to the open file, not the process: a second open in the same process is
// refused like another process would be.
bool TryLock(int handle) { return ::flock(handle, LOCK_EX | LOCK_NB) == 0; }

bool HeldLockIsOn(const struct stat& file) {
  struct stat held {};
  return heldHandle >= 0 && ::fstat(heldHandle, &held) == 0 && SameFile(held, file);
}

void MoveHeldLockTo(int handle) {
  ReleaseFileLock();
  heldHandle = handle;
}

void ReleaseFileLock() {
  if (heldHandle >= 0) ::close(heldHandle);
  heldHandle = -1;
}

LockOutcome LockFileForWriting(std::string_view name, std::uint32_t patience_ms) {
  ReleaseFileLock();
  if (name.empty()) return LockOutcome::NotLockable;
  const std::string path(name);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
  for (;;) {
    // Read access is enough for the lock; O_NONBLOCK keeps a FIFO from waiting for a writer.
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0) {
      // A file not there yet has nothing to lock; one that cannot be opened for another reason
      // is no reason to write it unguarded.
      return errno == ENOENT || errno == ENOTDIR ? LockOutcome::NotLockable : LockOutcome::Failed;
    }
    struct stat opened {};
    if (::fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(handle);
      return LockOutcome::NotLockable;
    }
    if (TryLock(handle)) {
      // The holder may have saved by putting a new file under the name while we waited: the
      // lock on the old file guards nothing then, so take the one on the file the name has now.
      struct stat named {};
      if (::stat(path.c_str(), &named) == 0 && SameFile(named, opened)) {
        heldHandle = handle;
        return LockOutcome::Locked;
      }
      ::close(handle);
      continue;
    }
    const int error = errno;
    ::close(handle);
    if (error == EINTR) continue;
    if (error == ENOLCK || error == EOPNOTSUPP) return LockOutcome::NotLockable;
    if (error != EWOULDBLOCK) {
      errno = error;
      return LockOutcome::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) return LockOutcome::InUse;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
