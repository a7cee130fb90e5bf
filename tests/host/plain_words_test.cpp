/*
 * Checks the explanations a user gets when the program ends. PlainWords looks at the ending line
 * and the status and returns an explanation, or an empty text when it has none. EndingMessage puts
 * the program's lines, the set's path and the plain words for the last line together, with a blank
 * line between the parts.
 */
#include "hosts/common/plain_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "hosts/sdl/ending_message.h"

namespace {

// Every way the README's table of statuses says the program can fail.
TEST(PlainWords, EveryFailureOfTheStatusTableIsExplained) {
  // Each case looks for a fragment, so the rest of an explanation can be reworded without touching
  // the table.
  const struct {
    std::string_view line;
    int status;
    std::string_view says;
  } cases[] = {
      {"File not found:/usr/share/doc/qepedit/examples/sample.qep", 1, "copy a read-only set"},
      {"File in use by another program:walk.qep", 1, "Another editor"},
      {"Not a valid QEP file, or wrong version.", 1, "does not begin as a QEP picture set"},
      {"No pictures found.", 1, "holds no pictures"},
      {"qepedit: cannot open a window: no display", 1, "No display"},
      {"Runtime error 002 at 0001:0A2C.", 2, "could not be found"},
      {"Runtime error 003 at 0001:0A2C.", 3, "folder"},
      {"Runtime error 004 at 0001:0A2C.", 4, "Too many files"},
      {"Runtime error 005 at 0001:0A2C.", 5, "Access was denied"},
      {"Runtime error 100 at 5DEE:00AB.", 100, "qeptool check FILE shows where"},
      {"Runtime error 101 at 0002:0110.", 101, "disk may be full"},
      {"Runtime error 203 at 0000:0042.", 203, "not enough memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(PlainWords(c.line, c.status).find(c.says), std::string::npos)
        << PlainWords(c.line, c.status);
  }
}

// The status counts as well as the line: "File not found:" is explained with status 1 but not with
// 0. A runtime error with a number that has no explanation, such as 007, adds nothing.
TEST(PlainWords, NothingToAddForANormalEndOrAnUnknownLine) {
  EXPECT_EQ(PlainWords("QEP Editor V0.3b", 0), "");
  EXPECT_EQ(PlainWords("File not found:x.qep", 0), "") << "a status of 0 is no failure";
  EXPECT_EQ(PlainWords("something else", 1), "");
  EXPECT_EQ(PlainWords("Runtime error 007 at 0000:0000.", 7), "");
}

// A part that is empty goes together with its blank line: without a set the plain words follow
// directly, and with nothing to explain the program's line stays as it is, with no line end added.
TEST(EndingMessage, TheProgramsLinesThenTheSetThenPlainWords) {
  EXPECT_EQ(EndingMessage("Support file gui.fnt not found in /a\nRuntime error 002 at 0001:0A2C.",
                          2, "/home/u/level one/walk.qep"),
            "Support file gui.fnt not found in /a\nRuntime error 002 at 0001:0A2C.\n\n"
            "The set: /home/u/level one/walk.qep\n\n" +
                PlainWords("Runtime error 002 at 0001:0A2C.", 2));
  EXPECT_EQ(EndingMessage("No pictures found.", 1, ""),
            "No pictures found.\n\n" + PlainWords("No pictures found.", 1));
  EXPECT_EQ(EndingMessage("usage: qepedit SET [PALETTE]", 0, ""), "usage: qepedit SET [PALETTE]");
}

}  // namespace
