// The host file calls of platform/file_calls.h, each able to fail on request.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/file_calls.h"
#include "save_faults/file_faults.h"

namespace {

// The one fault that can be pending. It fires at most once, and whether it hit the saved data is
// recorded at that moment, because the saved handle may have changed by the time a test asks.
struct Fault {
  bool armed = false;
  FileCall call = FileCall::Write;
  int occurrence = 0;
  FaultKind kind = FaultKind::Fails;
  bool injected = false;
  bool hitSavedData = false;
};

Fault fault;
// Indexed by the enum's value, so the order of FileCall and the size of AllFileCalls must stay in
// step.
std::array<int, AllFileCalls.size()> counts{};
std::size_t writeLimit = SIZE_MAX;
bool diskFull = false;
// The file a save writes: its staging file, or the set itself when written in place.
int savedHandle = -1;

// Counts the call; true when it is the one to fail.
bool FailsNow(FileCall call, int handle) {
  // Counting happens even with no fault armed. A test can thus run one undisturbed save, read the
  // counts, and then fail call 1, 2 and so on up to that number.
  const int made = ++counts[static_cast<std::size_t>(call)];
  if (!fault.armed || fault.injected || fault.call != call || fault.occurrence != made) return false;
  fault.injected = true;
  // Owner and attribute calls are left out even on the saved handle, since refusing them loses no
  // data. Rename and create have no handle to compare and count by their kind alone.
  const bool identity = call == FileCall::SetOwner || call == FileCall::SetAttribute;
  fault.hitSavedData = !identity && (call == FileCall::Write || call == FileCall::Rename ||
                                     call == FileCall::CreateUnique || handle == savedHandle);
  return true;
}

int Failure(int error) {
  errno = error;
  return -1;
}

}  // namespace

std::string_view NameOf(FileCall call) {
  // Listed in the order of the enum, whose value is the index.
  constexpr std::array<std::string_view, AllFileCalls.size()> names = {
      "write", "sync", "set mode", "set owner", "set attribute", "truncate", "reserve", "close",
      "rename", "create"};
  return names[static_cast<std::size_t>(call)];
}

// Must come before ArmFault, as it also disarms.
void ResetFileCalls(std::size_t maxWrite) {
  fault = {};
  counts = {};
  writeLimit = maxWrite;
  diskFull = false;
  savedHandle = -1;
}

// The counts are left alone, so the occurrence is measured from the last reset and not from this
// call.
void ArmFault(FileCall call, int occurrence, FaultKind kind) {
  fault.armed = true;
  fault.call = call;
  fault.occurrence = occurrence;
  fault.kind = kind;
}

int CallsMade(FileCall call) { return counts[static_cast<std::size_t>(call)]; }
bool FaultInjected() { return fault.injected; }
bool FaultHitTheSavedData() { return fault.hitSavedData; }

namespace host_file_calls {

// With a limit of 64, a caller with 200 bytes needs four calls: 64, 64, 64 and 8. The handle is
// noted first, so that later calls on the same file are recognised as touching the saved data.
ssize_t Write(int handle, const void* bytes, std::size_t count) {
  savedHandle = handle;
  count = std::min(count, writeLimit);
  if (FailsNow(FileCall::Write, handle)) {
    // A filling disk first shows as a short write: of 64 bytes 32 go out and 32 is returned, and
    // only the next write reports ENOSPC. One byte cannot be halved, so that write fails outright.
    if (fault.kind != FaultKind::Fails && count > 1) {
      diskFull = true;
      return ::write(handle, bytes, count / 2);
    }
    return Failure(EIO);
  }
  if (diskFull) return Failure(ENOSPC);
  return ::write(handle, bytes, count);
}

int Sync(int handle) { return FailsNow(FileCall::Sync, handle) ? Failure(EIO) : ::fsync(handle); }

int SetMode(int handle, mode_t mode) {
  return FailsNow(FileCall::SetMode, handle) ? Failure(EIO) : ::fchmod(handle, mode);
}

int SetOwner(int handle, uid_t owner, gid_t group) {
  return FailsNow(FileCall::SetOwner, handle) ? Failure(EPERM) : ::fchown(handle, owner, group);
}

int SetAttribute(int handle, const char* name, const void* value, std::size_t size) {
  return FailsNow(FileCall::SetAttribute, handle) ? Failure(EPERM)
                                                  : ::fsetxattr(handle, name, value, size, 0);
}

int Truncate(int handle, off_t length) {
  return FailsNow(FileCall::Truncate, handle) ? Failure(EIO) : ::ftruncate(handle, length);
}

int Reserve(int handle, off_t length) {
  // The fault check stands first so that the call is counted even when the disk is already full.
  if (FailsNow(FileCall::Reserve, handle) || diskFull) return Failure(ENOSPC);
  // posix_fallocate returns the error number itself and does not set errno, so it is turned into
  // the -1 and errno form of the other calls.
  const int error = ::posix_fallocate(handle, 0, length);
  return error == 0 ? 0 : Failure(error);
}

int Close(int handle) {
  // Asked before the saved handle is cleared below, because the answer depends on comparing with
  // it.
  const bool fails = FailsNow(FileCall::Close, handle);
  if (fault.kind == FaultKind::DiskFillsUpOnce && handle == savedHandle) diskFull = false;
  // A close that reports an error has released the descriptor all the same.
  const int result = ::close(handle);
  // The system may give the same number to the next file opened, which must not be mistaken for
  // the saved one.
  if (handle == savedHandle) savedHandle = -1;
  return fails ? Failure(EIO) : result;
}

int Rename(const char* from, const char* to) {
  return FailsNow(FileCall::Rename, -1) ? Failure(EIO) : std::rename(from, to);
}

int CreateUnique(char* nameTemplate) {
  // An injected failure returns before mkstemp, so no file appears and the template keeps its
  // placeholder letters.
  if (FailsNow(FileCall::CreateUnique, -1)) return Failure(ENOSPC);
  return ::mkstemp(nameTemplate);
}

}  // namespace host_file_calls
