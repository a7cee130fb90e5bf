#pragma once
// What the program and the desktop around it tell each other: a request to end (the window
// closed, a signal), the text of the editor's title bar, which a window or a page shows as its
// own title, and the end of the program with what it wrote to its console.
#include <string_view>

bool DesktopAskedToQuit();
// Passes the title on when it differs from the last one passed.
void ShowTitleOnDesktop(std::string_view title);
void ResetDesktopTitle();  // tests

// The program ends now with this status: the host hears it with the console's transcript, so that
// it can show the user a failure they would not see otherwise.
void TellDesktopProgramEnds(int status);
