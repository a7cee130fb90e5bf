// qeptool's scan of a set file against the editor's own probe and load on the same bytes: the scan
// must call a set loadable exactly when the editor gets it into its tables, with the same count,
// and the scan of the loaded tables must find the same problems.
#include <cstdint>
#include <span>

#include "cli/tool_error.h"
#include "fuzz/fuzz_support.h"
#include "pictures/picture_set.h"
#include "sets/set_loading.h"
#include "sets/set_scan.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CatchProgramExits();  // qeptool's own hook: the program's code ends in a ToolError
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const SetScan scan = ScanSetFile(bytes);
  for (const SetProblem& problem : scan.problems) {
    if (problem.message.empty()) Fault("a problem without a message");
  }
  bool loaded = false;
  try {
    LoadIntoTables(FuzzFile(bytes, "set.qep"));
    loaded = PictureCount != 0;  // the start-up refuses an empty set
  } catch (const ToolError& error) {
    if (error.message.empty()) Fault("a refusal without a message");
  }
  if (loaded != scan.Loadable()) {
    Fault(std::string("the scan says ") + (scan.Loadable() ? "loadable" : "not loadable") +
          " but the editor's loader " + (loaded ? "loads it" : "does not"));
  }
  if (loaded && scan.count != PictureCount) Fault("the scan and the loader count differently");
  // What check and info report from the loaded tables must be what the byte scan finds.
  if (loaded && ScanLoadedSet(scan.magic, size).problems != scan.problems) {
    Fault("the scan of the loaded set differs from the byte scan");
  }
  return 0;
}
