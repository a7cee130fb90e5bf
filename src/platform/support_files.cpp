#include "support_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "console.h"

namespace {

bool IsRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The parent of an absolute folder, by its name alone: "/opt/qep/bin" gives "/opt/qep".
std::string ParentFolder(const std::string& folder) {
  const auto slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "";
  return folder.substr(0, slash);
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return ParentFolder(std::string(path, static_cast<std::size_t>(length)));
}

// The desktop's launcher starts the editor in the set's folder, where a file of the same name
// (a gui.fnt downloaded beside a set) must not become the editor's own: it names its install's
// data folder here, searched before all others.
std::string LauncherDataFolder() {
  const char* folder = std::getenv(LauncherDataFolderVariable);
  return folder != nullptr ? std::string(folder) : std::string();
}

std::string CurrentFolder() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string(".");
}

}  // namespace

std::vector<std::string> SupportFileFolders(const std::string& executableFolder,
                                            const std::string& configuredDataFolder) {
  std::vector<std::string> folders;
  const auto add = [&folders](const std::string& folder) {
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  };
  add(executableFolder);
  if (!executableFolder.empty()) add(ParentFolder(executableFolder) + "/share/qepedit");
  add(configuredDataFolder);
  return folders;
}

std::string SupportFilePath(std::string_view name) {
  const std::string file(name);
  const std::string launcherFolder = LauncherDataFolder();
  if (!launcherFolder.empty() && IsRegularFile(launcherFolder + "/" + file))
    return launcherFolder + "/" + file;
  if (IsRegularFile(file)) return file;
  const std::vector<std::string> folders =
      SupportFileFolders(ExecutableFolder(), QEP_CONFIGURED_DATA_DIR);
  for (const std::string& folder : folders) {
    std::string candidate = folder + "/" + file;
    if (IsRegularFile(candidate)) return candidate;
  }
  std::string searched = launcherFolder.empty() ? CurrentFolder()
                                                : launcherFolder + ", " + CurrentFolder();
  for (const std::string& folder : folders) searched += ", " + folder;
  ConsoleWriteHostError("Support file " + file + " not found in " + searched);
  return file;
}
