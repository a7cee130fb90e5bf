#pragma once
// The host calls through which the file services write, flush, create and replace files. They
// are defined in file_calls.cpp alone, so that a test build can link its own definitions in their
// place and make any one of them fail.
#include <sys/types.h>

#include <cstddef>

namespace host_file_calls {

ssize_t Write(int handle, const void* bytes, std::size_t count);
int Sync(int handle);
int SetMode(int handle, mode_t mode);
int SetOwner(int handle, uid_t owner, gid_t group);
int SetAttribute(int handle, const char* name, const void* value, std::size_t size);
int Truncate(int handle, off_t length);
// Allocates the file's first `length` bytes without changing what they hold: 0, or -1 with errno
// set (ENOSPC and EDQUOT for a disk without the room).
int Reserve(int handle, off_t length);
int Close(int handle);
int Rename(const char* from, const char* to);
// Creates and opens a new file from a name ending in "XXXXXX", which it fills in.
int CreateUnique(char* nameTemplate);

}  // namespace host_file_calls
