#include "files.h"

#include <string_view>

#include "platform/dos_files.h"
#include "platform/file_lock.h"
#include "tool_error.h"

namespace {

// An empty name would be the standard stream to the program's file services.
void RequireName(const std::string& name) {
  if (name.empty()) throw UsageError("empty file name");
}

constexpr std::uint32_t LockPatience_ms = 5000;

}  // namespace

SetWriterLock::SetWriterLock(const std::string& name) {
  RequireName(name);
  if (LockFileForWriting(name, LockPatience_ms) == LockOutcome::InUse) {
    throw ToolError{name + ": in use by another program (still after " +
                    std::to_string(LockPatience_ms / 1000) + " seconds)"};
  }
}

SetWriterLock::~SetWriterLock() { ReleaseFileLock(); }

std::vector<std::uint8_t> ReadFileBytes(const std::string& name) {
  RequireName(name);
  return WithProgramCode(name, FileUse::Read, [&] {
    DosFile file;
    FileOpen(file, name, FileMode::ReadOnly);
    std::vector<std::uint8_t> bytes(FileSize(file));
    FileRead(file, bytes);
    FileClose(file);
    return bytes;
  });
}

void WriteFileBytes(const std::string& name, std::span<const std::uint8_t> bytes) {
  RequireName(name);
  WithProgramCode(name, FileUse::Write, [&] {
    DosFile file;
    FileCreate(file, name);
    FileWrite(file, bytes);
    FileClose(file);
  });
}

void WriteFileText(const std::string& name, std::string_view text) {
  WriteFileBytes(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}
