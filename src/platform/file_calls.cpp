#include "file_calls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace host_file_calls {

ssize_t Write(int handle, const void* bytes, std::size_t count) {
  return ::write(handle, bytes, count);
}
int Sync(int handle) { return ::fsync(handle); }
int SetMode(int handle, mode_t mode) { return ::fchmod(handle, mode); }
int Close(int handle) { return ::close(handle); }
int Rename(const char* from, const char* to) { return std::rename(from, to); }
int CreateUnique(char* nameTemplate) { return ::mkstemp(nameTemplate); }

}  // namespace host_file_calls
