#pragma once
// DOS file services as the run-time library offers them. Every call tests its result at once and
// ends the program with a run-time error on failure, except DosOpen, the unchecked form that the
// existence tests use.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime_error.h"

enum class FileMode : std::uint8_t { ReadOnly, ReadWrite };

// How a created regular file reaches its name (see FileCreate).
enum class SaveRoute : std::uint8_t { None, Staged, InPlace };

struct DosFile {
  int handle = -1;              // host descriptor; -1 when closed
  bool standardStream = false;  // the empty name: standard input or output; closing does nothing
  SaveRoute route = SaveRoute::None;  // None: opened, or a device written directly
  std::string finalName;        // a created regular file: its name, links resolved
  std::string stagingName;      // Staged: the file written meanwhile
  std::uint32_t mode = 0;       // Staged: the permission bits it will carry
  bool replacing = false;       // Staged: over an existing file, which can be written in place
  bool newFile = false;         // InPlace: made by this create, so removed if the save fails
  std::vector<std::uint8_t> pending;  // InPlace: everything written, kept until the close
};

// Opens an existing file; returns 0 or the DOS error code (2, 3, 4, 5). The empty name opens
// standard input.
std::uint16_t DosOpen(DosFile& file, std::string_view name, FileMode mode);

void FileOpen(DosFile& file, std::string_view name, FileMode mode,
              CodeLocation where = CodeLocation::Here());
// Creates (truncates) a file. A regular file is written beside the old one and replaces it only
// when closed, so a failure part-way leaves the old contents intact, wherever the new file can
// keep the old one's owner, group, mode, links and attributes and the disk has room for both;
// elsewhere it is written in place when closed, once the file-size limit and a reservation of the
// disk space have shown that the whole write can succeed. Either way setuid and setgid are
// cleared, and the signals that would end the process wait until the file is closed. The empty
// name is standard output.
void FileCreate(DosFile& file, std::string_view name,
                CodeLocation where = CodeLocation::Here());
// Exact transfers: fewer bytes than asked is run-time error 100 (read) or 101 (write).
void FileRead(DosFile& file, std::span<std::uint8_t> bytes,
              CodeLocation where = CodeLocation::Here());
void FileWrite(DosFile& file, std::span<const std::uint8_t> bytes,
               CodeLocation where = CodeLocation::Here());
// The read with a result count: fills bytes or stops where the file ends, and returns how many
// bytes it read. Only a failing read is run-time error 100; a short count is the caller's to judge.
std::size_t FileReadUpTo(DosFile& file, std::span<std::uint8_t> bytes,
                         CodeLocation where = CodeLocation::Here());
void FileClose(DosFile& file, CodeLocation where = CodeLocation::Here());
std::uint64_t FileSize(DosFile& file, CodeLocation where = CodeLocation::Here());
std::uint64_t FilePosition(DosFile& file, CodeLocation where = CodeLocation::Here());
// False for a stream (the standard input whatever it is, a pipe, a terminal, a device): its size
// says nothing of what it gives, and what it gives may belong to more than one reader.
bool FileIsRegular(DosFile& file, CodeLocation where = CodeLocation::Here());

