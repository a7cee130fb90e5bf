// The manual and the shell completion name exactly the options the commands parse.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "commands/commands.h"

namespace {

// Gives an empty string for a file that cannot be opened, which the tests rule out before they
// search the text.
std::string ReadText(const char* file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The views point at text they do not own, so they must not outlive the command's own strings.
std::vector<std::string_view> OptionsOf(const Command& command) {
  std::vector<std::string_view> all(command.options.values.begin(), command.options.values.end());
  all.insert(all.end(), command.options.flags.begin(), command.options.flags.end());
  return all;
}

// The words of the completion's `options="..."` for the command.
std::vector<std::string> CompletedOptions(const std::string& completion, std::string_view name) {
  // The line break at the front ties the name to the start of a line, so it cannot match the tail
  // of a longer word. The name goes into the pattern as it is and must hold no characters special
  // to a regex.
  const std::regex line("\\n\\s*" + std::string(name) + "\\) options=\"([^\"]*)\"");
  std::smatch match;
  // An empty list would pass for a command that takes no options, so a missing line gives a word
  // that no option equals.
  if (!std::regex_search(completion, match, line)) return {"(no line for the command)"};
  std::istringstream words(match[1].str());
  std::vector<std::string> options;
  for (std::string word; words >> word;) options.push_back(word);
  return options;
}

// Both tests walk this list, so a new command is checked only once it is added here.
const Command* const Commands[] = {&InfoCommand, &CheckCommand,   &ExportCommand,   &BuildCommand,
                                   &SetCommand,  &PaletteCommand, &ThumbnailCommand};

TEST(Options, TheManualNamesEveryOptionOfEveryCommand) {
  const std::string manual = ReadText(QEP_MANUAL);
  ASSERT_FALSE(manual.empty());
  for (const Command* command : Commands) {
    for (const std::string_view option : OptionsOf(*command)) {
      std::string escaped;  // as roff writes it: \-\-json
      for (const char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
      // The \fB in front starts bold type in roff, so a mention of the option in plain type does
      // not count.
      EXPECT_NE(manual.find("\\fB" + escaped), std::string::npos)
          << command->name << " " << option << " is not in the manual";
    }
  }
}

TEST(Options, TheCompletionOffersExactlyTheOptionsOfEachCommand) {
  const std::string completion = ReadText(QEP_COMPLETION);
  ASSERT_FALSE(completion.empty());
  for (const Command* command : Commands) {
    const std::vector<std::string_view> taken = OptionsOf(*command);
    std::vector<std::string> parsed(taken.begin(), taken.end());
    std::vector<std::string> offered = CompletedOptions(completion, command->name);
    // Order is free on both sides, but an option listed twice on one side still shows as a
    // difference.
    std::ranges::sort(parsed);
    std::ranges::sort(offered);
    EXPECT_EQ(offered, parsed) << command->name;
  }
}

}  // namespace
