#pragma once
// Console output of the commands.
#include <string_view>

void PrintLine(std::string_view text);
void PrintError(std::string_view text);  // to standard error, "qeptool: " first
