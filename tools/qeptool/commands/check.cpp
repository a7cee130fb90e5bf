/*
 * Checks one set and prints a line for each problem found, with the exit status telling whether
 * the check failed. Problems come from two sources: those the parser recorded, and a pass over the
 * records for pictures beyond the stage, which are summed up in one line. Both feed the same
 * failure flag.
 */
#include <string>

#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/tool_error.h"
#include "commands/commands.h"
#include "sets/set_loading.h"
#include "sets/stage_view.h"

namespace {

int RunCheck(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, {}, {"--strict"});
  RequirePositional(arguments, 1, "SET");
  const std::string& name = arguments.positional[0];
  const SetFile set = ReadSet(name);
  bool failed = false;
  for (const SetProblem& problem : set.parsed.problems) {
    const bool error = problem.severity == Severity::Error;
    // Once set, the flag stays set. A warning sets it only under --strict, an error in either
    // mode.
    failed = failed || error || arguments.Has("--strict");
    PrintLine(name + (error ? ": error: " : ": warning: ") + problem.message);
  }
  const auto& records = set.parsed.set.records;
  std::size_t beyondStage = 0;
  std::string first;
  for (std::size_t p = 0; p < records.size(); ++p) {
    if (!BeyondStage(records[p].width, records[p].height)) continue;
    // The old count is compared, so only the first hit is described: with pictures 3 and 7 too
    // large, the count ends at 2 and the text is for 3.
    if (beyondStage++ == 0) first = PictureSides(p, records[p].width, records[p].height);
  }
  if (beyondStage > 0) {
    failed = failed || arguments.Has("--strict");
    PrintLine(name + ": warning: " + BeyondStageText(beyondStage, first));
  }
  return failed ? ExitFailure : ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool check SET [--strict]

Prints one line per problem, "SET: error: ..." or "SET: warning: ...". Errors: a wrong magic, a
header or record cut short (with the byte where the file ends), a count of 0, a link beyond the
last picture. Warnings, for what the editor tolerates: a width or height above 255, bytes after the
last record, and in one line the pictures larger than the 138 x 85 the stage shows whole (the
editor draws them over the window around the stage).

  --strict   warnings fail the check too

Exit status: 0 the editor loads the set and every link names a loaded picture; 1 an error was
found (or, with --strict, a warning), or the set cannot be read; 2 wrong usage.
)";

}  // namespace

const Command CheckCommand{
    "check", "check that the editor loads a set and that its links are sound", Help, RunCheck};
