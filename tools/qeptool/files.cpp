/*
 * Reads and writes whole files for the commands through the program's own file services, refusing
 * empty names first. Single files are opened, moved and closed inside WithProgramCode, while
 * OutputFiles collects several in batch_ and finishes them with one Commit.
 */
#include "files.h"

#include <cstring>
#include <string_view>

#include "platform/dos_files.h"
#include "tool_error.h"

namespace {

// An empty name would be the standard stream to the program's file services.
void RequireName(const std::string& name) {
  if (name.empty()) throw UsageError("empty file name");
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const std::string& name) {
  RequireName(name);
  return WithProgramCode(name, FileUse::Read, [&] {
    DosFile file;
    FileOpen(file, name, FileMode::ReadOnly);
    // The buffer gets the file's size beforehand, because FileRead is given no other length.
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
  // The text goes out as its bare bytes, with no terminating zero and no change of line ends.
  WriteFileBytes(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

namespace {

// Must be built from the batch that has just failed, since the batch itself holds the failed name;
// error is an errno value.
ToolError BatchError(const FileBatch& batch, int error) {
  return ToolError{"cannot write " + batch.FailedName() + ": " + std::strerror(error)};
}

}  // namespace

void OutputFiles::Add(const std::string& name, std::span<const std::uint8_t> bytes) {
  RequireName(name);
  // The batch reports failure by a nonzero return. Throwing at once keeps a caller that adds
  // several files from going on to Commit with one left out.
  if (const int error = batch_.Add(name, bytes); error != 0) throw BatchError(batch_, error);
}

void OutputFiles::AddText(const std::string& name, std::string_view text) {
  Add(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void OutputFiles::Commit() {
  if (const int error = batch_.Commit(); error != 0) throw BatchError(batch_, error);
}
