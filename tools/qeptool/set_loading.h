#pragma once
// Getting a set into the program's tables, as the editor does at start-up.
#include <string>

#include "files.h"
#include "set_scan.h"

// Runs the editor's probe and load on the file at `path`; a failure becomes a ToolError that
// names the file as `name`.
void LoadIntoTables(const std::string& path, const std::string& name);
inline void LoadIntoTables(const std::string& name) { LoadIntoTables(name, name); }

// Scans the file first, so that a set the editor would not load is refused with the reason, then
// loads it. Returns the scan, for the magic and the tolerated problems.
SetScan LoadSet(const SetInput& input);
SetScan LoadSet(const std::string& name);

// The problems of a loaded set (those the editor tolerates, and broken links) on standard error.
void ReportProblems(const std::string& name, const SetScan& scan);
