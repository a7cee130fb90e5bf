#pragma once
// The one writer's lock on a picture set: an advisory lock on the set file itself, so it works in
// a folder nobody may write and dies with the process that holds it. Readers never take it.
#include <cstdint>
#include <string_view>

enum class LockOutcome : std::uint8_t {
  Locked,       // held until ReleaseFileLock or the program's end
  InUse,        // another process held it for all of the patience
  NotLockable,  // the empty name, a missing or special file, a file system without locks
  Failed,       // the lock could not be tried (too many open files, say); errno says why
};

// Takes the lock on the file `name` leads to, waiting up to patience_ms while another process
// holds it. A process holds one such lock at a time; taking another releases the first.
LockOutcome LockFileForWriting(std::string_view name, std::uint32_t patience_ms);
void ReleaseFileLock();
