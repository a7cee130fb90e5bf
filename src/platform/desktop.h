#pragma once
// What the program and the desktop around it tell each other: a request to end (the window
// closed, a signal), and the text of the editor's title bar, which a window or a page shows as
// its own title.
#include <string_view>

bool DesktopAskedToQuit();
// Passes the title on when it differs from the last one passed.
void ShowTitleOnDesktop(std::string_view title);
void ResetDesktopTitle();  // tests
