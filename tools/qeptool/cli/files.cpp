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
#include <random>
#include <string_view>
#include <system_error>

#include "cli/tool_error.h"
#include "platform/dos_files.h"
#include "platform/file_lock.h"

namespace {

namespace fs = std::filesystem;

// What a file's size field can say; a stream that goes on past it is no set, palette or image.
constexpr std::size_t MaxStreamBytes = 0xFFFF'FFFF;

// An empty name would be the standard stream to the program's file services.
void RequireName(const std::string& name) {
  if (name.empty()) throw UsageError("empty file name");
}

constexpr std::uint32_t LockPatience_ms = 5000;

bool IsStandardStream(const std::string& name) { return name == StandardStreamName; }

// Pipes, FIFOs and devices have no size to read up to.
bool IsStream(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::status(name, error);
  return !error && fs::exists(status) && !fs::is_regular_file(status);
}

std::vector<std::uint8_t> ReadStream(const std::string& name) {
  std::FILE* file = IsStandardStream(name) ? stdin : std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    throw ToolError{"cannot open " + name + ": " + std::strerror(errno)};
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    if (bytes.size() + got > MaxStreamBytes) {
      if (file != stdin) std::fclose(file);
      throw ToolError{name + ": more than " + std::to_string(MaxStreamBytes) + " bytes"};
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  if (file != stdin) std::fclose(file);
  if (failed) throw ToolError{"cannot read " + name + ": " + std::strerror(error)};
  return bytes;
}

// A folder only the user can enter, so that nobody else reads the copy or swaps it.
std::string MakePrivateFolder() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) throw ToolError{"no folder for temporary files: " + error.message()};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = base / ("qeptool-" + std::to_string(random()));
    if (!fs::create_directory(folder, error)) {
      if (error) break;
      continue;  // taken
    }
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (!error) return folder.string();
    fs::remove(folder, error);
    break;
  }
  throw ToolError{"cannot make a temporary folder in " + base.string() + ": " + error.message()};
}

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
  const std::string where = ::stat(name.c_str(), &info) == 0 ? name : ParentFolder(name);
  if (::statvfs(where.c_str(), &system) == 0 && (system.f_flag & ST_RDONLY) != 0) {
    throw ToolError{"cannot write " + name + ": read-only file system"};
  }
}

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

std::vector<std::uint8_t> ReadFileBytes(const std::string& name) {
  RequireName(name);
  std::error_code error;
  if (fs::is_directory(name, error)) throw ToolError{name + " is a folder, not a file"};
  if (IsStandardStream(name) || IsStream(name)) return ReadStream(name);
  return WithProgramCode(name, FileUse::Read, [&] {
    DosFile file;
    FileOpen(file, name, FileMode::ReadOnly);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(FileLength(file)));
    FileRead(file, bytes);
    FileClose(file);
    return bytes;
  });
}

std::vector<std::uint8_t> ReadRegularFileStart(const std::string& name, std::size_t limit) {
  RequireName(name);
  // O_NONBLOCK: a FIFO opens at once rather than waiting for a writer, and is then refused.
  const int handle = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle < 0) throw ToolError{"cannot open " + name + ": " + std::strerror(errno)};
  struct stat info {};
  const bool stated = ::fstat(handle, &info) == 0;
  if (!stated || !S_ISREG(info.st_mode)) {
    ::close(handle);
    throw ToolError{name + (stated && S_ISDIR(info.st_mode) ? " is a folder, not a file"
                                                            : " is not a regular file")};
  }
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), limit)));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(handle, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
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

SetInput::SetInput(std::string name) : name_(std::move(name)), path_(name_) {
  if (!IsStandardStream(name_) && !IsStream(name_)) return;
  bytes_ = ReadFileBytes(name_);
  temporaryFolder_ = MakePrivateFolder();
  path_ = temporaryFolder_ + "/set.qep";
  try {
    WriteFileBytes(path_, *bytes_);
  } catch (...) {
    std::error_code error;
    fs::remove_all(temporaryFolder_, error);
    throw;
  }
}

SetInput::~SetInput() {
  if (temporaryFolder_.empty()) return;
  std::error_code error;
  fs::remove_all(temporaryFolder_, error);
}

std::span<const std::uint8_t> SetInput::bytes() const {
  if (!bytes_) bytes_ = ReadFileBytes(name_);
  return *bytes_;
}

namespace {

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
  if (IsStandardStream(name)) return WriteFileBytes(name, bytes);
  RequireOutputFile(name);
  if (const int error = batch_.Add(name, bytes); error != 0) throw BatchError(batch_, error);
}

void OutputFiles::AddText(const std::string& name, std::string_view text) {
  Add(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void OutputFiles::Commit() {
  if (const int error = batch_.Commit(); error != 0) throw BatchError(batch_, error);
}
