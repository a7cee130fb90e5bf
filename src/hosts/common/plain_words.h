#pragma once
// What a failure means and what to try, in plain words, for people who never met the program's
// DOS-era messages: the window's message box and the web page both show it under the program's
// own line.
#include <string>
#include <string_view>

// `line` is the program's last console line (a message or a run-time error report), `status` the
// exit status it ended with. Empty when there is nothing to add, as for a normal end.
std::string PlainWords(std::string_view line, int status);
