/*
 * Draws one line on standard error that the next update overwrites, and only on a terminal.
 * Progress and ShowStatus share lineShown, so ClearProgressLine can remove the line whichever of
 * them drew it.
 */
#include "cli/progress.h"

#include <cstdio>
#include <string>

#include "platform/console.h"

namespace {

bool lineShown = false;

}  // namespace

void ClearProgressLine() {
  if (!lineShown) return;
  // Goes back to the first column and erases to the end of the line.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  lineShown = false;
}

void ShowStatus(std::string_view text) {
  if (!ConsoleIsTerminal(ConsoleStream::Error)) return;
  ClearProgressLine();
  std::fflush(stdout);
  std::fputs(("\rqeptool: " + std::string(text)).c_str(), stderr);
  std::fflush(stderr);
  lineShown = true;
}

Progress::Progress(std::string_view command, std::string_view items, std::size_t total)
    : shown_(total > 0 && ConsoleIsTerminal(ConsoleStream::Error)),
      label_("qeptool: " + std::string(command) + ": "),
      items_(items),
      total_(total) {
  Step(0);
}

Progress::~Progress() { ClearProgressLine(); }

void Progress::Step(std::size_t done) {
  if (!shown_) return;
  // total_ is not 0 here, as shown_ is false for an empty total. Of 65,535 items, 655 done are
  // still 0% and 656 are 1%.
  const std::size_t percent = done * 100 / total_;
  // A terminal redrawn for every one of 65,535 items would slow the work it reports on.
  if (lineShown && percent == lastPercent_ && done != total_) return;
  lastPercent_ = percent;
  const std::string line = "\r" + label_ + std::to_string(done) + " of " +
                           std::to_string(total_) + " " + items_ + " (" +
                           std::to_string(percent) + "%)";
  std::fflush(stdout);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  lineShown = true;
}
