#pragma once
// Console lines. The program keeps its texts as code page 437 bytes; the console shows them as
// UTF-8.
#include <string>
#include <string_view>

enum class ConsoleStream { Output, Error };

void ConsoleWriteLine(std::string_view cp437Text, ConsoleStream stream = ConsoleStream::Output);
std::string Cp437ToUtf8(std::string_view cp437Text);

// The run-time library's console start-up: a display found in a graphics mode is switched to text
// mode 3, and the millisecond delay is calibrated.
void CrtInit();
