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

// The name itself when the current folder has the file, else the first folder's copy. When none
// has it, one line on standard error names the file and every folder searched, and the name comes
// back unchanged, so that the open fails as it always did.
std::string SupportFilePath(std::string_view name);
