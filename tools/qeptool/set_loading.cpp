#include "set_loading.h"

#include <algorithm>

#include "commands.h"
#include "files.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"
#include "tool_error.h"

void LoadIntoTables(const std::string& path, const std::string& name) {
  ResetPictureSet();
  ResetSequencer();
  PictureSetName = path;
  WithProgramCode(name, FileUse::Read, ReadPictureSet);
}

SetScan LoadSet(const SetInput& input) {
  SetScan scan = ScanSetFile(input.bytes());
  const auto stop = std::find_if(scan.problems.begin(), scan.problems.end(),
                                 [](const SetProblem& p) { return p.stopsLoading; });
  if (stop != scan.problems.end()) throw ToolError{input.name() + ": " + stop->message};
  LoadIntoTables(input.path(), input.name());
  return scan;
}

SetScan LoadSet(const std::string& name) { return LoadSet(SetInput(name)); }

void ReportProblems(const std::string& name, const SetScan& scan) {
  for (const SetProblem& problem : scan.problems) {
    PrintError(name + (problem.severity == Severity::Error ? ": error: " : ": warning: ") +
               problem.message);
  }
}
