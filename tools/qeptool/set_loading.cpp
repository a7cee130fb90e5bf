/*
 * Puts a set file into the program's global tables, replacing what they held. LoadSet scans the
 * bytes first and throws before the tables are touched when a problem would stop loading;
 * ReportProblems prints what the scan found in a set that did load.
 */
#include "set_loading.h"

#include <algorithm>

#include "commands.h"
#include "files.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"
#include "tool_error.h"

void LoadIntoTables(const std::string& name) {
  ResetPictureSet();
  ResetSequencer();
  // ReadPictureSet is given no file name, so the name goes through this global and has to be set
  // first.
  PictureSetName = name;
  WithProgramCode(name, FileUse::Read, ReadPictureSet);
}

SetScan LoadSet(const std::string& name) {
  SetScan scan = ScanSetFile(ReadFileBytes(name));
  const auto stop = std::find_if(scan.problems.begin(), scan.problems.end(),
                                 [](const SetProblem& p) { return p.stopsLoading; });
  if (stop != scan.problems.end()) throw ToolError{name + ": " + stop->message};
  LoadIntoTables(name);
  return scan;
}

void ReportProblems(const std::string& name, const SetScan& scan) {
  for (const SetProblem& problem : scan.problems) {
    PrintError(name + (problem.severity == Severity::Error ? ": error: " : ": warning: ") +
               problem.message);
  }
}
