// qeptool: inspect, check, export, build and batch-edit QEP picture sets with the editor's own
// format and animation code.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/output.h"
#include "cli/tool_error.h"
#include "commands/commands.h"

namespace {

constexpr std::array<const Command*, 7> Commands = {
    &InfoCommand, &CheckCommand,   &ExportCommand,   &BuildCommand,
    &SetCommand,  &PaletteCommand, &ThumbnailCommand};

std::string Overview() {
  std::string text =
      "usage: qeptool COMMAND ...\n       qeptool COMMAND --help (or -h, or qeptool help COMMAND)\n"
      "       qeptool --version\n\n"
      "commands:\n";
  for (const Command* command : Commands) {
    char line[120];
    std::snprintf(line, sizeof line, "  %-9s %.*s\n", std::string(command->name).c_str(),
                  static_cast<int>(command->summary.size()), command->summary.data());
    text += line;
  }
  return text + R"(
"--" ends a command's options: a file named "-x" is given as "-- -x". A file named "-" is standard
input for a set or file that is only read, and standard output for what export -o, export --sheet,
build -o, palette and thumbnail write. Pipes and FIFOs are read like files.

Exit status: 0 success; 1 the command failed or, for check, found a problem (a message on
standard error or, for check, on standard output says what); 2 wrong usage.
)";
}

const Command& FindCommand(const std::string& name) {
  const auto command = std::find_if(Commands.begin(), Commands.end(),
                                    [&](const Command* c) { return c->name == name; });
  if (command == Commands.end()) throw UsageError("unknown command " + name);
  return **command;
}

int PrintHelp(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return ExitOk;
}

int Run(const std::vector<std::string>& words) {
  if (words.empty()) throw UsageError("no command given");
  if (IsHelpWord(words[0])) return PrintHelp(Overview());
  if (words[0] == "--version") {
    PrintLine("qeptool " QEPTOOL_VERSION);
    return ExitOk;
  }
  if (words[0] == "help") {
    if (words.size() > 2) throw UsageError("unexpected argument " + words[2]);
    // "help --help" asks about help itself: the overview says how it is used.
    if (words.size() == 1 || IsHelpWord(words[1])) return PrintHelp(Overview());
    return PrintHelp(FindCommand(words[1]).help);
  }
  const Command& command = FindCommand(words[0]);
  const std::span<const std::string> rest(words.begin() + 1, words.end());
  if (AsksForHelp(rest)) return PrintHelp(command.help);
  return command.run(rest);
}

int RunReported(const std::vector<std::string>& words) {
  try {
    return Run(words);
  } catch (const ToolError& error) {
    PrintError(error.message);
    if (error.status == ExitUsage) PrintError("see qeptool --help");
    return error.status;
  } catch (const ProgramEnded& ended) {
    // Every file operation is wrapped with its file's name; this is the last resort.
    PrintError("the editor's code ended with status " + std::to_string(ended.status));
    return ExitFailure;
  } catch (const std::bad_alloc&) {
    PrintError("out of memory");
    return ExitFailure;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CatchProgramExits();
  const int status = RunReported(std::vector<std::string>(argv + 1, argv + argc));
  // What was printed and not written (a full disk, a closed pipe's EPIPE) is a failure too: a
  // script must not take a cut-off report for a whole one.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const int error = errno;
    std::clearerr(stdout);
    PrintError(std::string("cannot write standard output: ") + std::strerror(error));
    return status == ExitOk ? ExitFailure : status;
  }
  return status;
}
