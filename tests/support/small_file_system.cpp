/*
 * Mounts a tmpfs in the constructor and detaches it in the destructor; when the mount failed, the
 * remount and the detaching do nothing.
 */
#include "support/small_file_system.h"

#include <sys/mount.h>
#include <unistd.h>

SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder) : folder_(folder) {
  mounted_ = ::geteuid() == 0 &&
             ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") == 0;
}

SmallFileSystem::~SmallFileSystem() {
  // Detaching works even while a file there is open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallFileSystem::MakeReadOnly() {
  return mounted_ &&
         ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
}
