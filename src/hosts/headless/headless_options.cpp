/*
 * Reads the runner's own options from the front of the command line and leaves the rest for the
 * program. One pass over the arguments fills the options, with small helpers checking numbers and
 * shot requests. The first malformed option stops the parse with a message in error; the options
 * read before it stay filled in, so error has to be looked at first.
 */
#include "headless_options.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// A decimal number from 1 to 2^32 - 1, digits only.
std::optional<std::uint32_t> PositiveNumber(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must use up the whole text: "12x" stops early, "4294967296" is out of range, and "0"
  // is refused because passes count from 1.
  if (text.empty() || status != std::errc{} || end != text.data() + text.size() || value == 0)
    return std::nullopt;
  return value;
}

std::optional<ShotRequest> ShotSpec(std::string_view text) {
  // The first colon splits, so a file name may hold more of them: "12:a:b.png" is pass 12 and file
  // "a:b.png".
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon + 1 == text.size()) return std::nullopt;
  const auto pass = PositiveNumber(text.substr(0, colon));
  if (!pass) return std::nullopt;
  return ShotRequest{*pass, std::string(text.substr(colon + 1))};
}

// A lone "-" is not an option and so becomes the program's first parameter, while "--" passes this
// test and is dealt with in the loop.
bool LooksLikeOption(std::string_view argument) {
  return argument.size() > 1 && argument.front() == '-';
}

}  // namespace

// The default of 100000 and the exit statuses are typed out here, so they must change together
// with HeadlessOptions and the constants in headless_run.h.
const char* const HeadlessHelp =
    R"(usage: qepedit-headless [--script FILE] [--no-mouse] [--shot N:FILE.png]... [--max-passes N]
                        [--] SET [PALETTE]
       qepedit-headless --help | --version

Runs the editor without a screen on a virtual clock that moves on only while the program waits.
The options stand before the program's own parameters; the first word that is not an option, or
"--", ends them.

  --script FILE     the mouse and keyboard follow FILE: lines "TIME move X Y", "TIME down",
                    "TIME up", "TIME key NAME" (Left, Right, Up, Down, PageUp, PageDown, Escape,
                    Return, Tab, Space, Ctrl+A to Ctrl+Z), TIME in milliseconds from the start
                    and never decreasing, '#' comments
  --no-mouse        run as without a mouse driver
  --shot N:FILE     write the screen after pass N (from 1) as a 320 x 200 indexed PNG; may repeat
  --max-passes N    end with status 124 once N passes have been drawn (default 100000)

Exit status: the program's own (0 after QUIT); 1 a shot was asked for a pass the run never drew;
2 a malformed command line or script; 124 the pass limit, or a script that ends with the button
held.
)";

HeadlessCommandLine ParseHeadlessOptions(std::span<const std::string> arguments) {
  HeadlessCommandLine result;
  HeadlessOptions& options = result.options;
  std::size_t next = 0;
  const auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  while (next < arguments.size() && LooksLikeOption(arguments[next])) {
    const std::string& option = arguments[next++];
    // Already stepped over, so "--" itself is not handed to the program.
    if (option == "--") break;
    if (option == "--no-mouse") {
      options.noMouse = true;
      continue;
    }
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (option == "--version") {
      options.version = true;
      continue;
    }
    if (option != "--script" && option != "--shot" && option != "--max-passes")
      return fail("unknown option " + option);
    if (next == arguments.size()) return fail(option + " needs a value");
    // Taken whatever it looks like: "--script --no-mouse" names a file "--no-mouse".
    const std::string& value = arguments[next++];
    if (option == "--script") {
      if (value.empty()) return fail("--script needs a file name");
      options.scriptFile = value;
    } else if (option == "--shot") {
      const auto shot = ShotSpec(value);
      if (!shot) return fail("--shot takes PASS:FILE with PASS from 1, not " + value);
      options.shots.push_back(*shot);
    } else {
      const auto passes = PositiveNumber(value);
      if (!passes) return fail("--max-passes takes a number from 1, not " + value);
      options.maxPasses = *passes;
    }
  }
  // Checked after the loop so that the order of the two options makes no difference.
  if (options.noMouse && !options.scriptFile.empty())
    return fail("--script and --no-mouse exclude each other");
  options.parameters.assign(arguments.begin() + std::ptrdiff_t(next), arguments.end());
  return result;
}
