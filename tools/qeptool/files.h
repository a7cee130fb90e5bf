#pragma once
// Whole-file reads and writes through the program's file services.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::uint8_t> ReadFileBytes(const std::string& name);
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
// leaves no partial output and any old file as it was.
void WriteFileBytes(const std::string& name, std::span<const std::uint8_t> bytes);
void WriteFileText(const std::string& name, std::string_view text);
