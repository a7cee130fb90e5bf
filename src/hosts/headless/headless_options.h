#pragma once
// The headless runner's own command line:
//   qepedit-headless [--script FILE] [--no-mouse] [--shot N:FILE.png]... [--max-passes N]
//                    [--] SET [PALETTE] [ignored...]
//   qepedit-headless --help | -h | --version
// Options stand before the program's parameters; the first argument that is not an option, or
// "--", ends them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ShotRequest {
  std::uint32_t pass = 0;  // the first pass is 1
  std::string fileName;
  friend bool operator==(const ShotRequest&, const ShotRequest&) = default;
};

struct HeadlessOptions {
  std::string scriptFile;  // empty: the mouse never moves from its start and no button is pressed
  bool noMouse = false;
  std::vector<ShotRequest> shots;
  std::uint32_t maxPasses = 100000;
  std::vector<std::string> parameters;  // the program's own, 1..n
  bool help = false;                    // print the usage and end before the program starts
  bool version = false;
};

// The --help text: the command line, every option and the exit statuses.
extern const char* const HeadlessHelp;

struct HeadlessCommandLine {
  HeadlessOptions options;
  std::string error;  // empty when the command line is well formed
};

HeadlessCommandLine ParseHeadlessOptions(std::span<const std::string> arguments);
