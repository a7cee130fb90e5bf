#pragma once
// Whole-file reads and writes through the program's file services.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_batch.h"
#include "pictures/set_codec.h"

// The name of the standard streams: input where a file is only read, output where one is written.
inline constexpr std::string_view StandardStreamName = "-";

// Reads the file `name` ("-": the standard input), handing use a reader that fills the span it is
// given, or as much of it as the input still holds, and the size of a regular file (none for
// "-", pipes, FIFOs and devices, which are read as streams). A folder is refused as one; a failed
// open or read is a ToolError that names the file.
using InputUse = std::function<void(const StreamRead& read, std::optional<std::uint64_t> size)>;
void ReadInput(const std::string& name, const InputUse& use);
// The whole file or stream.
std::vector<std::uint8_t> ReadFileBytes(const std::string& name);
// At most the first `limit` bytes of a regular file, which is all that is ever read of it. Anything
// else (a folder, a FIFO, a device, also through a link) is refused before a byte is read, so a
// hostile name can cost neither time nor memory.
std::vector<std::uint8_t> ReadRegularFileStart(const std::string& name, std::size_t limit);
// The same refusal alone, for a file read by other means afterwards.
void RequireRegularFile(const std::string& name);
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
