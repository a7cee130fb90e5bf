#pragma once
// Console output of the commands.
#include <string_view>

// One line each, control bytes written as \xNN (a tab stays a tab).
void PrintLine(std::string_view text);
void PrintError(std::string_view text);  // to standard error, "qeptool: " first
