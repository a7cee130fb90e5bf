#pragma once
// How a save reaches an existing regular file: the route of the file services, shared with the
// companion tool's writers so that every output keeps what it replaces. The staged route writes
// a new file beside it and renames it over the name, so a failure leaves the old file whole; it is
// taken only where the new file can be made everything the old one was. Elsewhere the file is
// written in place, as a plain create-and-write would.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct SaveTarget {
  std::string name;    // the file itself, symbolic links resolved
  std::string folder;
  struct stat info {};  // before the save
};

// The staging file's name: recognisably the target's, so a later save can find one left behind.
std::string StagingTemplate(const SaveTarget& target);

// Whether the staging name stays within the folder's limit on names.
bool StagingNameFits(const SaveTarget& target);
// Whether the staged route is possible, judged before anything is created.
bool StagingCanKeepTheFile(const SaveTarget& target);

// Gives the fresh staging file the target's owner, group and extended attributes (ACLs among
// them); false when any of that is refused, and the file must be written in place instead.
bool CopyIdentity(const SaveTarget& target, int stagingHandle);

// Removes the staging files of earlier saves of the target whose writers are gone. Only a writer
// holding the target's lock may call it: then no other writer of it is between creating a staging
// file and locking it.
void RemoveStaleStagingFiles(const SaveTarget& target);

// Opens a fresh staging file for target, locked from the start and until renamed: what tells a
// later save it is not a leftover. -1 with errno set when the folder refuses it.
int CreateStagingFile(const SaveTarget& target, std::string& staging);

// Writes all of bytes; false with errno set when the file takes no more. done counts what went.
bool WriteAll(int handle, std::span<const std::uint8_t> bytes, std::size_t& done);

enum class InPlaceResult : std::uint8_t {
  Written,    // the file is bytes, flushed
  Untouched,  // refused before the first byte: the old file is whole
  Damaged,    // failed part-way: the file is neither the old one nor the new
};
// Writes bytes over the file open for writing at `handle` from its start, cuts it to their length
// and flushes it; closes the handle. Until the first byte goes, the old file is whole, so every
// check that can come first does: the file-size limit and the disk space, reserved in the file.
// errno is set when it fails.
InPlaceResult WriteInPlace(int handle, std::span<const std::uint8_t> bytes);
