#include "cli/files.h"

#include <sys/stat.h>
#include <unistd.h>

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

constexpr std::uint32_t LockPatience_ms = 5000;

bool IsStandardStream(const std::string& name) { return name == StandardStreamName; }

// Fills bytes or stops where the input ends; returns how many bytes it read.
std::size_t ReadUpTo(int handle, std::span<std::uint8_t> bytes, const std::string& name) {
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

}  // namespace

SetWriterLock::SetWriterLock(const std::string& name) {
  RequireName(name);
  if (LockFileForWriting(name, LockPatience_ms) == LockOutcome::InUse) {
    throw ToolError{name + ": in use by another program (still after " +
                    std::to_string(LockPatience_ms / 1000) + " seconds)"};
  }
}

SetWriterLock::~SetWriterLock() { ReleaseFileLock(); }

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
  struct stat info {};
  const bool regular = !file.standardStream && ::fstat(file.handle, &info) == 0 &&
                       S_ISREG(info.st_mode);
  try {
    use([&](std::span<std::uint8_t> into) { return ReadUpTo(file.handle, into, name); },
        regular ? std::optional(static_cast<std::uint64_t>(info.st_size)) : std::nullopt);
  } catch (...) {
    FileClose(file);
    throw;
  }
  FileClose(file);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  ReadInput(name, [&](const StreamRead& read, std::optional<std::uint64_t> size) {
    if (size) {
      bytes.resize(static_cast<std::size_t>(*size));
      bytes.resize(read(bytes));
      return;
    }
    std::uint8_t piece[65536];
    while (const std::size_t got = read(piece)) {
      if (bytes.size() + got > MaxStreamBytes) {
        throw ToolError{name + ": more than " + std::to_string(MaxStreamBytes) + " bytes"};
      }
      bytes.insert(bytes.end(), piece, piece + got);
    }
  });
  return bytes;
}

void WriteFileBytes(const std::string& name, std::span<const std::uint8_t> bytes) {
  RequireName(name);
  const std::string target = IsStandardStream(name) ? std::string() : name;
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

ToolError BatchError(const FileBatch& batch, int error) {
  return ToolError{"cannot write " + batch.FailedName() + ": " + std::strerror(error)};
}

}  // namespace

void OutputFiles::Add(const std::string& name, std::span<const std::uint8_t> bytes) {
  RequireName(name);
  if (IsStandardStream(name)) return WriteFileBytes(name, bytes);
  if (const int error = batch_.Add(name, bytes); error != 0) throw BatchError(batch_, error);
}

void OutputFiles::AddText(const std::string& name, std::string_view text) {
  Add(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void OutputFiles::Commit() {
  if (const int error = batch_.Commit(); error != 0) throw BatchError(batch_, error);
}
