#pragma once
// Getting a set into the program's tables, as the editor does at start-up.
#include <string>

#include "cli/files.h"
#include "sets/set_scan.h"

// Runs the editor's probe and load on the file at `path`; a failure becomes a ToolError that
// names the file as `name`.
void LoadIntoTables(const std::string& path, const std::string& name);
inline void LoadIntoTables(const std::string& name) { LoadIntoTables(name, name); }

// Loads the set into the tables as the editor does and scans what it loaded, so that each byte
// is read once. A set the editor does not load is then read again, byte by byte, for the reason;
// that problem stops loading.
SetScan LoadAndScan(const SetInput& input);

// LoadAndScan for a command that needs the set: a set the editor would not load is refused with
// the reason. Returns the scan, for the magic and the tolerated problems.
SetScan LoadSet(const SetInput& input);
SetScan LoadSet(const std::string& name);

// The problems of a loaded set (those the editor tolerates, and broken links) on standard error.
void ReportProblems(const std::string& name, const SetScan& scan);
