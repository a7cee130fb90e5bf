#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless_options.h"
#include "headless_run.h"
#include "platform/host.h"
#include "platform/runtime_error.h"

namespace {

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
  if (fileName.empty()) return {};
  std::ifstream file(fileName, std::ios::binary);
  if (!file) RefuseToStart(fileName + ": cannot read the script", false);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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

  const auto mouse = options.noMouse ? HeadlessMachine::Mouse::None : HeadlessMachine::Mouse::Scripted;
  static HeadlessRun run(mouse, ReadScript(options.scriptFile), std::move(options.shots),
                         options.maxPasses);
  SetHost(&run);
  return std::move(options.parameters);
}
