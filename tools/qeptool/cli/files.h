#pragma once
// Whole-file reads and writes through the program's file services.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_batch.h"

// The name of the standard streams: input where a file is only read, output where one is written.
inline constexpr std::string_view StandardStreamName = "-";

// A regular file is read through the program's file services; "-", pipes, FIFOs and devices are
// read to their end. A folder is refused as one.
std::vector<std::uint8_t> ReadFileBytes(const std::string& name);
// At most the first `limit` bytes of a regular file, which is all that is ever read of it. Anything
// else (a folder, a FIFO, a device, also through a link) is refused before a byte is read, so a
// hostile name can cost neither time nor memory.
std::vector<std::uint8_t> ReadRegularFileStart(const std::string& name, std::size_t limit);
// Refuses an output name that is a folder, a FIFO (whose open would wait for a reader for ever)
// or a device, also through a link, and one on a read-only file system, each by its cause, before
// anything is opened. The writers below check it themselves.
void RequireOutputFile(const std::string& name);
// Holds the one writer's lock on the set `name` while it lives, after waiting for another writer
// to finish; a set still held by then is a ToolError. Read the set only once this holds it, and
// every change of the other writers is kept. A file that does not exist yet has no lock to take.
class SetWriterLock {
public:
  explicit SetWriterLock(const std::string& name);
  ~SetWriterLock();
  SetWriterLock(const SetWriterLock&) = delete;
  SetWriterLock& operator=(const SetWriterLock&) = delete;
};

// The file is written beside its target and takes its place only when complete, so a failure
// leaves no partial output and any old file as it was. "-" is standard output.
void WriteFileBytes(const std::string& name, std::span<const std::uint8_t> bytes);
void WriteFileText(const std::string& name, std::string_view text);

// A set to read, whatever it arrives through. The editor's loader opens files by name and reads
// them twice, so a stream is kept in a private temporary file while this lives. A regular file is
// read only by the loader, and here only when its bytes are asked for.
class SetInput {
public:
  explicit SetInput(std::string name);
  ~SetInput();
  SetInput(const SetInput&) = delete;
  SetInput& operator=(const SetInput&) = delete;

  const std::string& name() const { return name_; }  // as the user gave it, for messages
  const std::string& path() const { return path_; }  // what the loader opens
  std::span<const std::uint8_t> bytes() const;

private:
  std::string name_;
  std::string path_;
  std::string temporaryFolder_;  // empty for a regular file
  mutable std::optional<std::vector<std::uint8_t>> bytes_;
};

// Files that an export writes together: each is written beside its target, and none takes its
// place before Commit, which flushes them all to the disk at once. "-" goes to standard output
// at once.
class OutputFiles {
public:
  void Add(const std::string& name, std::span<const std::uint8_t> bytes);
  void AddText(const std::string& name, std::string_view text);
  void Commit();

private:
  FileBatch batch_;
};
