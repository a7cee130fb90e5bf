/*
 * Checks how a command line is split into the headless host's own options and the parameters left
 * for the program it runs. Each test hands ParseHeadlessOptions a list of arguments and reads back
 * an error text and the parsed options. An empty error marks an accepted line, so the tests of
 * good lines check it along with the fields, while the malformed lines compare the error alone.
 */
#include "hosts/headless/headless_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

TEST(ParseHeadlessOptions, OptionsBeforeTheProgramsParameters) {
  const auto parsed = ParseHeadlessOptions(Arguments{
      "--script", "clicks.txt", "--shot", "3:first.png", "--shot", "12:dir/second.png",
      "--max-passes", "40", "set.qep", "set.col", "more"});
  // ASSERT ends the test here, so a refused line is not followed by a failure for each field.
  ASSERT_EQ(parsed.error, "");
  const HeadlessOptions& options = parsed.options;
  EXPECT_EQ(options.scriptFile, "clicks.txt");
  EXPECT_FALSE(options.noMouse);
  EXPECT_EQ(options.shots,
            (std::vector<ShotRequest>{{3, "first.png"}, {12, "dir/second.png"}}));
  EXPECT_EQ(options.maxPasses, 40u);
  EXPECT_EQ(options.parameters, (Arguments{"set.qep", "set.col", "more"}));
}

// Options end at the first argument that is not one, and a lone "-" counts as such. They also end
// at "--", which is dropped once: in "--no-mouse -- -- x" the first "--" ends the options and the
// second is already a parameter.
TEST(ParseHeadlessOptions, WhereTheOptionsEnd) {
  struct Case {
    Arguments arguments;
    bool noMouse;
    Arguments parameters;
  };
  const Case cases[] = {
      {{}, false, {}},
      {{"set.qep"}, false, {"set.qep"}},
      {{"--no-mouse", "set.qep"}, true, {"set.qep"}},
      {{"set.qep", "--no-mouse"}, false, {"set.qep", "--no-mouse"}},
      {{"--", "--no-mouse"}, false, {"--no-mouse"}},
      {{"--no-mouse", "--", "--", "x"}, true, {"--", "x"}},
      {{"-", "set.qep"}, false, {"-", "set.qep"}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseHeadlessOptions(c.arguments);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.noMouse, c.noMouse);
    EXPECT_EQ(parsed.options.parameters, c.parameters);
    // No case sets --max-passes, so each one must show the default.
    EXPECT_EQ(parsed.options.maxPasses, 100000u);
  }
}

TEST(ParseHeadlessOptions, HelpAndVersionAreOptionsOnlyBeforeTheParameters) {
  struct Case {
    Arguments arguments;
    bool help, version;
  };
  const Case cases[] = {
      {{"--help"}, true, false},
      {{"-h", "set.qep"}, true, false},
      {{"--no-mouse", "--version"}, false, true},
      {{"--", "--help"}, false, false},
      {{"set.qep", "--version"}, false, false},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseHeadlessOptions(c.arguments);
    EXPECT_EQ(parsed.error, "");
    // back() needs at least one argument, so a case with an empty list cannot be added to this
    // table as it stands.
    EXPECT_EQ(parsed.options.help, c.help) << c.arguments.back();
    EXPECT_EQ(parsed.options.version, c.version) << c.arguments.back();
  }
}

TEST(ParseHeadlessOptions, MalformedCommandLines) {
  struct Case {
    Arguments arguments;
    std::string error;
  };
  // Values are quoted in the message exactly as given, hence the two blanks before 2:a.png.
  // 4294967296 is 2^32, one more than 32 bits hold, and has to be refused like 0, not wrapped
  // round. In the last case each option is well formed and the pair is the error.
  const Case cases[] = {
      {{"--bogus", "set.qep"}, "unknown option --bogus"},
      {{"-x", "set.qep"}, "unknown option -x"},
      {{"--script"}, "--script needs a value"},
      {{"--script", "", "set.qep"}, "--script needs a file name"},
      {{"--shot", "0:a.png"}, "--shot takes PASS:FILE with PASS from 1, not 0:a.png"},
      {{"--shot", "a.png"}, "--shot takes PASS:FILE with PASS from 1, not a.png"},
      {{"--shot", "3:"}, "--shot takes PASS:FILE with PASS from 1, not 3:"},
      {{"--shot", "-1:a.png"}, "--shot takes PASS:FILE with PASS from 1, not -1:a.png"},
      {{"--shot", " 2:a.png"}, "--shot takes PASS:FILE with PASS from 1, not  2:a.png"},
      {{"--max-passes", "0"}, "--max-passes takes a number from 1, not 0"},
      {{"--max-passes", "12x"}, "--max-passes takes a number from 1, not 12x"},
      {{"--max-passes", "4294967296"}, "--max-passes takes a number from 1, not 4294967296"},
      {{"--script", "s.txt", "--no-mouse", "set.qep"}, "--script and --no-mouse exclude each other"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseHeadlessOptions(c.arguments).error, c.error) << c.arguments.front();
}

}  // namespace
