#pragma once
// What the desktop shows as the window's title. No SDL.
#include <string>
#include <string_view>

// From the title the editor draws: the set's name and one marker character, "*" while there are
// unsaved changes and a blank otherwise, which a desktop title does without. Desktops take UTF-8,
// so a byte that is not part of a UTF-8 character (a name typed in another encoding) shows as
// U+FFFD, and an empty name as the program's own.
std::string WindowTitle(std::string_view drawn);
