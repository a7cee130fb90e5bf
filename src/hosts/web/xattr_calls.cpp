// The page's in-memory file system keeps no extended attributes. The web toolchain's C library
// declares the calls but defines none of them; here each says so, as a file system without
// attributes does, and a save then copies none.
#include <sys/xattr.h>

#include <cerrno>

namespace {

ssize_t Unsupported() {
  errno = ENOTSUP;
  return -1;
}

}  // namespace

extern "C" {

ssize_t flistxattr(int, char*, size_t) { return Unsupported(); }
ssize_t llistxattr(const char*, char*, size_t) { return Unsupported(); }
ssize_t lgetxattr(const char*, const char*, void*, size_t) { return Unsupported(); }
int fsetxattr(int, const char*, const void*, size_t, int) {
  return static_cast<int>(Unsupported());
}
int fremovexattr(int, const char*) { return static_cast<int>(Unsupported()); }
}
