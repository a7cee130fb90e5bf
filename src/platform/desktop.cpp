/*
 * Passes the program's title, its end and the question whether to quit between the program and
 * Host(), remembering the last title to skip repeats.
 */
#include "desktop.h"

#include <string>

#include "console.h"
#include "host.h"

namespace {

std::string shownTitle;
bool titleShown = false;

}  // namespace

bool DesktopAskedToQuit() { return Host().QuitRequested(); }

void ShowTitleOnDesktop(std::string_view title) {
  // The flag lets a first title through even when it is empty.
  if (titleShown && title == shownTitle) return;
  shownTitle = title;
  titleShown = true;
  Host().TitleChanged(title);
}

void ResetDesktopTitle() {
  shownTitle.clear();
  titleShown = false;
}

void TellDesktopProgramEnds(int status) {
  if (HostInstalled()) Host().ProgramEnding(status, ConsoleTranscript());
}
