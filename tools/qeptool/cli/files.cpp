/*
 * Reads and writes whole files and the standard streams, turning failures into ToolErrors that
 * name the file. ReadInput and WriteFileBytes use the program's file services, where an empty name
 * means the standard stream, so "-" is translated to it and a truly empty name is refused first.
 * OpenRegularFile serves the reads that must not wait on a FIFO or take in a device. OutputFiles
 * hands its files to a FileBatch, and BatchError words the error numbers that come back.
 */
#include "cli/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "cli/tool_error.h"
#include "platform/dos_files.h"
#include "platform/file_lock.h"

namespace {

namespace fs = std::filesystem;

// Beyond what a file's size field can say, a stream is no set, palette or image.
constexpr std::size_t MaxStreamBytes = 0xFFFF'FFFF;

// An empty name would be the standard stream to the program's file services.
void RequireName(const std::string& name) {
  if (name.empty()) throw UsageError("empty file name");
}

// The longest wait for another writer. The refusal divides it by 1000, so 5000 is shown as 5
// seconds and a part of a second would be dropped.
constexpr std::uint32_t LockPatience_ms = 5000;

bool IsStandardStream(const std::string& name) { return name == StandardStreamName; }

// Fills bytes or stops where the input ends; returns how many bytes it read.
std::size_t ReadUpTo(int handle, std::span<std::uint8_t> bytes, const std::string& name) {
  // One read may give less than asked, as a pipe often does, so the loop goes on from done. A
  // result below the span's size therefore means that the input has ended.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(handle, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ToolError{"cannot read " + name + ": " + std::strerror(errno)};
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// A bare name such as "a.qep" has an empty parent path, which stands for the current folder.
std::string ParentFolder(const std::string& name) {
  const fs::path parent = fs::path(name).parent_path();
  return parent.empty() ? "." : parent.string();
}

}  // namespace

void RequireOutputFile(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw ToolError{name + " is a folder, not a file"};
    if (!S_ISREG(info.st_mode)) throw ToolError{name + " is not a regular file"};
  }
  // The program's file services say only "access denied" for it.
  struct statvfs system {};
  // A file that does not exist yet is judged by the folder it would be made in. If statvfs fails
  // as well, the name passes here.
  const std::string where = ::stat(name.c_str(), &info) == 0 ? name : ParentFolder(name);
  if (::statvfs(where.c_str(), &system) == 0 && (system.f_flag & ST_RDONLY) != 0) {
    throw ToolError{"cannot write " + name + ": read-only file system"};
  }
}

// The object keeps nothing itself: the destructor releases the lock without naming a file. When
// the constructor throws, the destructor does not run.
SetWriterLock::SetWriterLock(const std::string& name) {
  RequireName(name);
  const LockOutcome outcome = LockFileForWriting(name, LockPatience_ms);
  if (outcome == LockOutcome::InUse) {
    throw ToolError{name + ": in use by another program (still after " +
                    std::to_string(LockPatience_ms / 1000) + " seconds)"};
  }
  // Saving unguarded could lose another writer's changes unseen.
  if (outcome == LockOutcome::Failed) {
    throw ToolError{"cannot lock " + name + ": " + std::strerror(errno)};
  }
}

SetWriterLock::~SetWriterLock() { ReleaseFileLock(); }

// use runs while the file is open, and the reader it gets refers to locals of this call, so it
// must not be kept for later.
void ReadInput(const std::string& name, const InputUse& use) {
  RequireName(name);
  std::error_code error;
  if (fs::is_directory(name, error)) throw ToolError{name + " is a folder, not a file"};
  DosFile file;
  if (const std::uint16_t code =
          DosOpen(file, IsStandardStream(name) ? std::string() : name, FileMode::ReadOnly);
      code != 0) {
    throw ToolError{RuntimeErrorMessage(name, FileUse::Read, code)};
  }
  // Only a regular file has a size that tells how much will come. The standard input gets none,
  // even when it is redirected from a file.
  struct stat info {};
  const bool regular = !file.standardStream && ::fstat(file.handle, &info) == 0 &&
                       S_ISREG(info.st_mode);
  try {
    use([&](std::span<std::uint8_t> into) { return ReadUpTo(file.handle, into, name); },
        regular ? std::optional(static_cast<std::uint64_t>(info.st_size)) : std::nullopt);
  } catch (...) {
    // The file is closed by hand, so an exception from use, a failed read among them, passes here
    // before it goes on.
    FileClose(file);
    throw;
  }
  FileClose(file);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  ReadInput(name, [&](const StreamRead& read, std::optional<std::uint64_t> size) {
    // The buffer is made to the size, filled by one call and cut to what came, so a file that
    // shrank meanwhile leaves no zeros at the end.
    if (size) {
      bytes.resize(static_cast<std::size_t>(*size));
      bytes.resize(read(bytes));
      return;
    }
    std::uint8_t piece[65536];
    while (const std::size_t got = read(piece)) {
      // Tested before the piece is appended, so a stream without end stops with an error once the
      // limit would be passed.
      if (bytes.size() + got > MaxStreamBytes) {
        throw ToolError{name + ": more than " + std::to_string(MaxStreamBytes) + " bytes"};
      }
      bytes.insert(bytes.end(), piece, piece + got);
    }
  });
  return bytes;
}

namespace {

// An open handle of a regular file, with its size; anything else is refused before a byte is read.
int OpenRegularFile(const std::string& name, struct stat& info) {
  RequireName(name);
  // O_NONBLOCK: a FIFO opens at once rather than waiting for a writer, and is then refused.
  const int handle = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle < 0) throw ToolError{"cannot open " + name + ": " + std::strerror(errno)};
  // Asked of the open handle, not of the name, so the file that is checked is the one that will be
  // read.
  const bool stated = ::fstat(handle, &info) == 0;
  if (!stated || !S_ISREG(info.st_mode)) {
    ::close(handle);
    throw ToolError{name + (stated && S_ISDIR(info.st_mode) ? " is a folder, not a file"
                                                            : " is not a regular file")};
  }
  // The caller owns the handle and has to close it.
  return handle;
}

}  // namespace

void RequireRegularFile(const std::string& name) {
  struct stat info {};
  ::close(OpenRegularFile(name, info));
}

std::vector<std::uint8_t> ReadRegularFileStart(const std::string& name, std::size_t limit) {
  struct stat info {};
  const int handle = OpenRegularFile(name, info);
  // The smaller of size and limit: with a limit of 64, a file of 10 bytes gives 10 and one of 5000
  // gives 64.
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), limit)));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(handle, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Kept before the close, which may set errno itself.
      const int error = errno;
      ::close(handle);
      throw ToolError{"cannot read " + name + ": " + std::strerror(error)};
    }
    if (got == 0) break;  // shorter than it was a moment ago
    done += static_cast<std::size_t>(got);
  }
  ::close(handle);
  bytes.resize(done);
  return bytes;
}

void WriteFileBytes(const std::string& name, std::span<const std::uint8_t> bytes) {
  RequireName(name);
  const std::string target = IsStandardStream(name) ? std::string() : name;
  if (!target.empty()) RequireOutputFile(target);
  // These calls give no result to test: a failure in them arrives as ProgramEnded, thrown by the
  // exit hook, and becomes a ToolError here. CatchProgramExits must have run before.
  WithProgramCode(name, FileUse::Write, [&] {
    DosFile file;
    FileCreate(file, target);
    FileWrite(file, bytes);
    FileClose(file);
  });
}

void WriteFileText(const std::string& name, std::string_view text) {
  WriteFileBytes(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

namespace {

// EISDIR and ENXIO are what FileBatch gives for a folder and for anything else that is not a
// regular file. The name can also be that of a folder whose file system could not be flushed.
ToolError BatchError(const FileBatch& batch, int error) {
  const std::string& name = batch.FailedName();
  if (error == EISDIR) return ToolError{name + " is a folder, not a file"};
  if (error == ENXIO) return ToolError{name + " is not a regular file"};
  if (error == EROFS) return ToolError{"cannot write " + name + ": read-only file system"};
  if (batch.FailedFileDamaged()) {
    return ToolError{"cannot write " + name + ": " + std::strerror(error) +
                     "; written in place part-way, the file on disk is now damaged"};
  }
  return ToolError{"cannot write " + name + ": " + std::strerror(error)};
}

}  // namespace

void OutputFiles::Add(const std::string& name, std::span<const std::uint8_t> bytes) {
  RequireName(name);
  // Standard output cannot be staged, so its bytes stay written even when a later file fails.
  if (IsStandardStream(name)) return WriteFileBytes(name, bytes);
  RequireOutputFile(name);
  if (const int error = batch_.Add(name, bytes); error != 0) throw BatchError(batch_, error);
}

void OutputFiles::AddText(const std::string& name, std::string_view text) {
  Add(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void OutputFiles::Commit() {
  // Files take their places one after another: an error part-way leaves the earlier ones replaced,
  // and the batch's destructor removes the staging files of the rest.
  if (const int error = batch_.Commit(); error != 0) throw BatchError(batch_, error);
}
