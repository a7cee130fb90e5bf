#pragma once
// Where the program's support files ("gui.fnt", "narrow.vsp") are found, so that a build tree, an
// install under any prefix and a copied install tree all work.
#include <string>
#include <string_view>
#include <vector>

// The folders searched after the current one, in order: the executable's own folder (the build
// tree), the data folder relative to it (`../share/qepedit`), then the data folder chosen when the
// program was configured. Repeats are left out.
std::vector<std::string> SupportFileFolders(const std::string& executableFolder,
                                            const std::string& configuredDataFolder);

// Names the folder searched first of all, before the current one (the launcher sets it).
inline constexpr char LauncherDataFolderVariable[] = "QEPEDIT_DATA_DIR";

// The copy in the launcher's data folder where one is named and has the file, else the name
// itself when the current folder has the file, else the first folder's copy. When none
// has it, one line on standard error names the file and every folder searched, and the name comes
// back unchanged, so that the open fails as it always did.
std::string SupportFilePath(std::string_view name);
