/*
 * Changes the speed, link or extra byte of a run of pictures in a set file and saves the set in
 * place. RunSet takes the writer lock, loads the set into the program's global tables, checks the
 * range and values against the loaded PictureCount, edits FrameTable and saves from those same
 * tables. All numbers are parsed before the first entry is changed, and a run that alters nothing
 * returns without saving.
 */
#include <array>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/files.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/tool_error.h"
#include "commands/commands.h"
#include "pictures/picture_set.h"
#include "sets/set_loading.h"

namespace {

constexpr std::array<std::string_view, 3> ValueOptions = {"--speed", "--next", "--extra"};
constexpr std::array<std::string_view, 0> FlagOptions = {};
constexpr Options TakenOptions{ValueOptions, FlagOptions};

struct PositionRange {
  std::uint16_t first, last;
};

// Needs a count of at least 1, as the last position is count - 1. With 10 pictures "all" gives 0
// to 9, "3-7" gives 3 to 7, and "5", having no dash, gives 5 to 5. Both ends are checked against
// the last position, so they fit the 16-bit fields.
PositionRange ParseRange(const std::string& text, std::uint16_t count) {
  const unsigned last = count - 1u;
  if (text == "all") return {0, static_cast<std::uint16_t>(last)};
  const std::size_t dash = text.find('-');
  const unsigned first = ParseNumber(text.substr(0, dash), last, "POS");
  const unsigned end =
      dash == std::string::npos ? first : ParseNumber(text.substr(dash + 1), last, "POS");
  if (end < first) throw UsageError("POS " + text + " runs backwards");
  return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end)};
}

// An option that was not given comes back as nullopt, which keeps it apart from a given 0. The max
// passed in must not exceed 255, or the cast to a byte would drop the high bits.
std::optional<std::uint8_t> ByteOption(const Arguments& arguments, std::string_view option,
                                       unsigned max) {
  const auto text = arguments.Value(option);
  if (!text) return std::nullopt;
  return static_cast<std::uint8_t>(ParseNumber(*text, max, option));
}

int RunSet(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, TakenOptions);
  RequirePositional(arguments, 2, "SET POS");
  const std::string& name = arguments.positional[0];
  if (!arguments.Value("--speed") && !arguments.Value("--next") && !arguments.Value("--extra")) {
    throw UsageError("nothing to set: give --speed, --next or --extra");
  }
  if (name == StandardStreamName) throw UsageError("set saves its SET, so SET must be a file");
  // The lock comes before the load and is held until RunSet returns. Were it taken only for the
  // save, changes another writer made after the load would be overwritten with the older tables.
  const SetWriterLock lock(name);
  const ParsedSet parsed = LoadSet(name);
  const PositionRange range = ParseRange(arguments.positional[1], PictureCount);
  const auto speed = ByteOption(arguments, "--speed", 255);
  const auto extra = ByteOption(arguments, "--extra", 255);
  // A link names a loaded picture, or is 0 for the end of the chain.
  const auto next = ByteOption(arguments, "--next", std::min(255u, PictureCount - 1u));

  unsigned changed = 0;
  // The counter is wider than the 16-bit range ends on purpose: a 16-bit one would wrap from 65535
  // to 0 and never pass a last position of 65535.
  for (unsigned p = range.first; p <= range.last; ++p) {
    FrameInfo& frame = FrameTable[p];
    const FrameInfo before = frame;
    // These tests ask whether the option was given, not whether its value is nonzero, so --speed 0
    // does set 0. Countdown is set along with Speed, so that it does not keep a count from the old
    // speed.
    if (speed) frame.Speed = frame.Countdown = *speed;
    if (next) frame.Next = *next;
    if (extra) frame.Extra = *extra;
    // A picture counts only if its entry differs from the copy taken before the edit: when one of
    // four pictures in the range already has the values, the total is 3.
    changed += frame == before ? 0u : 1u;
  }
  ReportProblems(name, parsed);
  if (changed == 0) {
    // Saving would still rewrite the file (a QEPv3 magic, bytes after the last record).
    PrintLine(name + ": nothing changed: the pictures at " + arguments.positional[1] +
              " already have these values; the set is not saved");
    return ExitOk;
  }
  // SavePictureSet takes no arguments, so the name has to be put in PictureSetName before the
  // call.
  PictureSetName = name;
  ShowStatus("set: saving " + name);
  RequireOutputFile(name);
  WithProgramCode(name, FileUse::Write, [] { SavePictureSet(); });
  ClearProgressLine();
  PrintLine(name + ": " + std::to_string(changed) + (changed == 1 ? " picture" : " pictures") +
            " changed");
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool set SET POS [--speed S] [--next N] [--extra E]

POS is a position, a range A-B (both included) or "all". Each picture in it gets the given speed
(0..255), next link (0 for the end of the chain, else a position below the count) and extra byte
(0..255). Only the pictures whose values change are counted; when none does, the set is not
saved and the command says so. The set is saved as the editor saves it: as QEPv4, without bytes
after the last record, keeping the file's owner, group, mode, links and attributes. It is written
beside the old file and put in its place only when complete, so a failed save leaves the old file
as it was; where that would change what the file is (another's file, a folder the user may not
write, hard links), it is written in place. While an editor or another qeptool writes the set, set
waits for it (5 seconds at most) and then changes the set as that one left it. SET must be a file
("-" is refused).

Exit status: 0 saved, or nothing to change; 1 the set cannot be read, the editor would not load
it, it stayed in use, or the save failed; 2 wrong usage (also a position or value out of range).
)";

}  // namespace

const Command SetCommand{"set", "change the speed, link or extra byte of pictures and save the set",
                         Help, RunSet, TakenOptions};
