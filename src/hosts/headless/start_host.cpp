/*
 * Prepares a headless run from the command line. StartHost parses the options, answers help or
 * version and halts, or else reads the script, builds the machine and makes it the host. Bad
 * options and unreadable or malformed scripts end in RefuseToStart, before SetHost is called. The
 * parameters left over are returned to the caller.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "headless_options.h"
#include "headless_run.h"
#include "platform/host.h"
#include "platform/runtime_error.h"

namespace {

// Being [[noreturn]], it lets ReadScript end in a catch block without returning a value.
[[noreturn]] void RefuseToStart(const std::string& message, bool showUsage) {
  std::fprintf(stderr, "qepedit-headless: %s\n", message.c_str());
  if (showUsage)
    std::fputs("usage: qepedit-headless [--script FILE] [--no-mouse] [--shot N:FILE.png]... "
               "[--max-passes N] [--] SET [PALETTE]\n",
               stderr);
  std::fflush(stderr);
  Halt(RunnerErrorStatus);
}

std::vector<MouseScriptEvent> ReadScript(const std::string& fileName) {
  // No file name means an empty script, not an error.
  if (fileName.empty()) return {};
  // A folder opens as a stream and fails only on the first read, by an exception.
  std::error_code error;
  // With an error code the test does not throw; a missing path gives false and is refused when the
  // open fails below.
  if (std::filesystem::is_directory(fileName, error))
    RefuseToStart(fileName + ": cannot read the script: it is a folder", false);
  std::ifstream file(fileName, std::ios::binary);
  if (!file) RefuseToStart(fileName + ": cannot read the script", false);
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    RefuseToStart(fileName + ": cannot read the script", false);
  }
  if (file.bad()) RefuseToStart(fileName + ": cannot read the script", false);
  try {
    return ParseMouseScript(text);
  } catch (const MouseScriptError& error) {
    RefuseToStart(fileName + ":" + std::to_string(error.line) + ": " + error.message, false);
  }
}

}  // namespace

std::vector<std::string> StartHost(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  HeadlessCommandLine commandLine = ParseHeadlessOptions(arguments);
  if (!commandLine.error.empty()) RefuseToStart(commandLine.error, true);
  HeadlessOptions& options = commandLine.options;
  if (options.help || options.version) {
    std::fputs(options.help ? HeadlessHelp : "qepedit-headless " QEPEDIT_VERSION "\n", stdout);
    std::fflush(stdout);
    Halt(0);
  }

  const auto mouse = options.noMouse ? HeadlessMachine::Mouse::None : HeadlessMachine::Mouse::Scripted;
  // Static because the host pointer and the exit hook still use it after StartHost has returned;
  // the hook captures nothing and reaches it by name.
  static HeadlessRun run(mouse, ReadScript(options.scriptFile), std::move(options.shots),
                         options.maxPasses);
  SetHost(&run);
  // Every end passes here: QUIT, the console phase's refusals, run-time errors, the runner's own.
  SetProgramExitHook([](int status, std::uint16_t) {
    // Only a changed status needs an exit here; an equal one returns, and the ending under way
    // goes on.
    if (const int end = run.EndStatus(status); end != status) std::exit(end);
  });
  // `options` is a reference, so without the move the vector would be copied.
  return std::move(options.parameters);
}
