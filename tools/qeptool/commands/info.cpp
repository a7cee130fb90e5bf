/*
 * Shows a set's header, its pictures and the chain played from each, as text or as one JSON
 * object. Loading the set fills the shared picture and frame tables and the picture count, which
 * both printers then read directly, so neither may run before the load. Only the magic is passed
 * on from the parsed result. Both printers work out a chain afresh for each picture and format the
 * same PlayedChain, so a field added to one form may be wanted in the other.
 */
#include <cstdio>
#include <string>

#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/tool_error.h"
#include "commands/commands.h"
#include "pictures/picture_set.h"
#include "sets/played_chain.h"
#include "sets/set_loading.h"
#include "sets/timing.h"

namespace {

std::string HeaderExtraHex() {
  // Four bytes at two digits each make 8 characters, and the ninth holds the terminating null.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", HeaderExtra[0], HeaderExtra[1], HeaderExtra[2],
                HeaderExtra[3]);
  return hex;
}

std::string Duration(std::uint32_t ticks) {
  return std::to_string(ticks) + (ticks == 1 ? " tick (" : " ticks (") +
         std::to_string(TicksToMilliseconds(ticks)) + " ms)";
}

// Prints a heading with the length of one turn of the cycle, then a line per step. The turn leaves
// out what is played only once on the way in.
void PrintChainText(std::uint16_t position, const PlayedChain& chain) {
  const std::string home = std::to_string(chain.home);
  std::string heading = "chain from " + std::to_string(position) + ": ";
  if (chain.returnsHome) {
    heading += "returns to " + home;
  } else {
    // cycleStart is an index into steps, not a picture position. With steps at positions 4, 7, 9
    // and cycleStart 1, the heading names 7 and only the line for 4 is marked "once".
    heading += "ends in a cycle from " + std::to_string(chain.steps[chain.cycleStart].position) +
               " that does not return to " + home;
  }
  PrintLine(heading + ", a turn of " + Duration(chain.CycleTicks()));
  for (std::size_t i = 0; i < chain.steps.size(); ++i) {
    const ChainStep& step = chain.steps[i];
    std::string line = "  position " + std::to_string(step.position) + ": " + Duration(step.ticks);
    if (i < chain.cycleStart) line += ", once";
    // The first showing can differ in length from later ones, which matters only when the chain
    // comes back to its first step. Otherwise that step has no second showing to compare with.
    if (chain.returnsHome && i == 0) {
      line += "; " + Duration(chain.firstShowing_ticks) + " the first time after selection";
    }
    PrintLine(line);
  }
}

void PrintText(const std::string& name, const std::string& magic) {
  PrintLine(name + ": " + magic + ", " + std::to_string(PictureCount) +
            (PictureCount == 1 ? " picture" : " pictures") + ", header-extra " + HeaderExtraHex());
  PrintLine("position  width x height  next  speed  extra");
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    char row[80];
    // The field widths match the heading above and add up to 44 characters, well within the
    // buffer. A longer number would push its row out of line.
    std::snprintf(row, sizeof row, "%8u  %5u x %-6u  %4u  %5u  %5u", p, PictureTable[p].width,
                  PictureTable[p].height, FrameTable[p].Next, FrameTable[p].Speed,
                  FrameTable[p].Extra);
    PrintLine(row);
  }
  for (std::uint16_t p = 0; p < PictureCount; ++p) PrintChainText(p, ChainFromPicture(p));
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    // Where char is signed, 0xE9 would be negative and would print as FFFFFFE9, too long for the
    // buffer, so the byte is widened as unsigned.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Unlike the text form, this writes the first showing for every chain, even one that does not
// return home, so readers should look at returnsHome first.
std::string JsonChain(const PlayedChain& chain) {
  std::string json = "{\"home\": " + std::to_string(chain.home) +
                     ", \"returnsHome\": " + (chain.returnsHome ? "true" : "false") +
                     ", \"cycleStart\": " + std::to_string(chain.cycleStart) +
                     ", \"cycleTicks\": " + std::to_string(chain.CycleTicks()) +
                     ", \"cycleMs\": " + std::to_string(TicksToMilliseconds(chain.CycleTicks())) +
                     ", \"firstShowingTicks\": " + std::to_string(chain.firstShowing_ticks) +
                     ", \"steps\": [";
  for (std::size_t i = 0; i < chain.steps.size(); ++i) {
    const ChainStep& step = chain.steps[i];
    // The explicit std::string is needed because two plain character pointers cannot be added.
    json += (i == 0 ? "" : ", ") + std::string("{\"position\": ") + std::to_string(step.position) +
            ", \"ticks\": " + std::to_string(step.ticks) +
            ", \"ms\": " + std::to_string(TicksToMilliseconds(step.ticks)) + "}";
  }
  return json + "]}";
}

void PrintJson(const std::string& magic) {
  PrintLine("{\"magic\": " + JsonString(magic) +
            ", \"count\": " + std::to_string(PictureCount) + ", \"headerExtra\": \"" +
            HeaderExtraHex() + "\", \"pictures\": [");
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    // Each picture is one line of the array. JSON allows no comma after the last element, so with
    // 3 pictures only rows 0 and 1 end in one.
    PrintLine("  {\"position\": " + std::to_string(p) +
              ", \"width\": " + std::to_string(PictureTable[p].width) +
              ", \"height\": " + std::to_string(PictureTable[p].height) +
              ", \"next\": " + std::to_string(FrameTable[p].Next) +
              ", \"speed\": " + std::to_string(FrameTable[p].Speed) +
              ", \"extra\": " + std::to_string(FrameTable[p].Extra) + ", \"chain\": " +
              JsonChain(ChainFromPicture(p)) + "}" + (p + 1 < PictureCount ? "," : ""));
  }
  PrintLine("]}");
}

int RunInfo(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, {}, {"--json"});
  RequirePositional(arguments, 1, "SET");
  const std::string& name = arguments.positional[0];
  const ParsedSet parsed = LoadSet(name);
  if (arguments.Has("--json")) {
    PrintJson(parsed.set.magic);
  } else {
    PrintText(name, parsed.set.magic);
  }
  // Problems go to standard error, which keeps them out of the JSON, and they leave the exit
  // status at ExitOk.
  ReportProblems(name, parsed);
  return ExitOk;
}

constexpr std::string_view Help = R"(usage: qeptool info SET [--json]

Shows the magic (QEPv3 or QEPv4), the picture count, header-extra in hexadecimal and one row per
picture: position, width x height, next, speed, extra. Then, for each picture, the chain the
editor plays while that picture is selected: the positions in order and how long each stays, in
ticks (one per display refresh, 70.086 a second) and milliseconds, and whether the chain returns
to the selected picture or ends in a cycle that does not. Steps marked "once" play before the
cycle. Problems the editor tolerates are reported on standard error.

  --json   the same as one JSON object

Exit status: 0 shown; 1 the set cannot be read or the editor would not load it; 2 wrong usage.
)";

}  // namespace

const Command InfoCommand{"info", "show a set's pictures and the chain the editor plays from each",
                          Help, RunInfo};
