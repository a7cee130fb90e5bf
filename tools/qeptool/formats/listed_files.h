#pragma once
// Where the names of a manifest may lead. A manifest may come with a download: its names are
// relative names inside its own folder, so that building it cannot copy the user's other files
// (/etc/shadow, ../../.ssh/id_rsa) into a set they then share.
#include <string>

// The path to open for `file` as a line of the manifest `manifestName` names it (the manifest
// "-" lives in the current folder). Unless `allowOutside`, an absolute name, one with "..", or
// one that leads out of the folder through symbolic links is refused; a folder, a FIFO or a
// device is refused always. The ToolError's message is the caller's to prefix with the line.
std::string ListedFilePath(const std::string& manifestName, const std::string& file,
                           bool allowOutside);
