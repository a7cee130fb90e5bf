/*
 * Turns a name from a manifest into a path to open, relative names being joined to the manifest's
 * folder. Unless outside files are allowed, the name's spelling is checked first, then where its
 * links lead. What exists there must be a regular file in either case.
 */
#include "formats/listed_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/files.h"
#include "cli/tool_error.h"

namespace fs = std::filesystem;

namespace {

// Empty for the current folder, so that names there are used as they stand.
fs::path ManifestFolder(const std::string& manifestName) {
  if (manifestName == StandardStreamName) return {};
  return fs::path(manifestName).parent_path();
}

// Whether `path` is `folder` or inside it, both with links resolved.
bool IsInside(const fs::path& path, const fs::path& folder) {
  // Compared by whole components: /a/bc is not inside /a/b, though the text begins alike.
  const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

}  // namespace

std::string ListedFilePath(const std::string& manifestName, const std::string& file,
                           bool allowOutside) {
  const fs::path name(file);
  const fs::path path = name.is_absolute() ? name : ManifestFolder(manifestName) / name;
  if (!allowOutside) {
    const std::string hint = " (--allow-outside allows it)";
    if (name.is_absolute()) {
      throw ToolError{file + ": an absolute name, outside the manifest's folder" + hint};
    }
    // Only a whole component counts: "a..b" passes, while "sub/../x" is refused although it stays
    // inside.
    if (std::find(name.begin(), name.end(), "..") != name.end()) {
      throw ToolError{file + ": a name with \"..\", outside the manifest's folder" + hint};
    }
    std::error_code error;
    const fs::path manifestFolder = ManifestFolder(manifestName);
    const fs::path folder = fs::canonical(manifestFolder.empty() ? "." : manifestFolder, error);
    // Resolves the part that exists, so a missing file can still be placed.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path), error);
    if (!error && !IsInside(resolved, folder)) {
      throw ToolError{file + ": leads outside the manifest's folder through a link" + hint};
    }
  }
  struct stat info {};
  // Links are followed, so one to a folder is refused. A missing file passes, its path returned as
  // usual.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    throw ToolError{file + (S_ISDIR(info.st_mode) ? " is a folder, not a file"
                                                  : " is not a regular file")};
  }
  return path.string();
}
