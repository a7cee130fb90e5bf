#pragma once
// Whole-file reads and writes through the program's file services.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_batch.h"

std::vector<std::uint8_t> ReadFileBytes(const std::string& name);
// The file is written beside its target and takes its place only when complete, so a failure
// leaves no partial output and any old file as it was.
void WriteFileBytes(const std::string& name, std::span<const std::uint8_t> bytes);
void WriteFileText(const std::string& name, std::string_view text);

// Files that an export writes together: each is written beside its target, and none takes its
// place before Commit, which flushes them all to the disk at once.
class OutputFiles {
public:
  void Add(const std::string& name, std::span<const std::uint8_t> bytes);
  void AddText(const std::string& name, std::string_view text);
  void Commit();

private:
  FileBatch batch_;
};
