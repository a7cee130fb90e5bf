#include "cli/output.h"
#include "sets/set_loading.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cli/files.h"
#include "cli/tool_error.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"
#include "pictures/set_file_format.h"
#include "platform/dos_files.h"

void LoadIntoTables(const std::string& path, const std::string& name) {
  ResetPictureSet();
  ResetSequencer();
  PictureSetName = path;
  WithProgramCode(name, FileUse::Read, ReadPictureSet);
}

namespace {

struct MagicAndSize {
  std::string magic;
  std::uint64_t size;
};

// What the tables do not keep of the file: five bytes read, not the set a second time.
MagicAndSize ReadMagicAndSize(const std::string& path, const std::string& name) {
  return WithProgramCode(name, FileUse::Read, [&] {
    DosFile file;
    FileOpen(file, path, FileMode::ReadOnly);
    std::array<std::uint8_t, QepMagicBytes> magic{};
    FileRead(file, magic);
    const std::uint64_t size = FileLength(file);
    FileClose(file);
    return MagicAndSize{std::string(magic.begin(), magic.end()), size};
  });
}

}  // namespace

SetScan LoadAndScan(const SetInput& input) {
  std::string loadError;
  try {
    const MagicAndSize header = ReadMagicAndSize(input.path(), input.name());
    // A wrong magic is left to the byte scan: the loader would print the editor's message for it.
    if (IsQepMagic(header.magic)) {
      LoadIntoTables(input.path(), input.name());
      return ScanLoadedSet(header.magic, header.size);
    }
  } catch (const ToolError& error) {
    loadError = error.message;
  }
  SetScan scan = ScanSetFile(input.bytes());
  if (scan.Loadable()) {
    // The editor's own loader has the last word on whether it gets the set in.
    scan.problems.push_back({Severity::Error, true, "the editor cannot load it: " + loadError});
  }
  return scan;
}

SetScan LoadSet(const SetInput& input) {
  SetScan scan = LoadAndScan(input);
  const auto stop = std::find_if(scan.problems.begin(), scan.problems.end(),
                                 [](const SetProblem& p) { return p.stopsLoading; });
  if (stop != scan.problems.end()) throw ToolError{input.name() + ": " + stop->message};
  return scan;
}

SetScan LoadSet(const std::string& name) { return LoadSet(SetInput(name)); }

void ReportProblems(const std::string& name, const SetScan& scan) {
  for (const SetProblem& problem : scan.problems) {
    PrintError(name + (problem.severity == Severity::Error ? ": error: " : ": warning: ") +
               problem.message);
  }
}
