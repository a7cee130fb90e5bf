#pragma once
// Console lines. The program keeps its texts as code page 437 bytes; the console shows them as
// UTF-8.
#include <string>
#include <string_view>

enum class ConsoleStream { Output, Error };

void ConsoleWriteLine(std::string_view cp437Text, ConsoleStream stream = ConsoleStream::Output);
// The program's text, then bytes the user gave (a file name) written as they came: the shell
// showed them in its own encoding, so the console shows them the same way.
void ConsoleWriteLine(std::string_view cp437Text, std::string_view userBytes,
                      ConsoleStream stream);
std::string Cp437ToUtf8(std::string_view cp437Text);

// Whether the stream goes to a terminal (progress lines are for people, not for files).
bool ConsoleIsTerminal(ConsoleStream stream);
// The run-time library's console start-up: a display found in a graphics mode is switched to text
// mode 3, and the millisecond delay is calibrated.
void CrtInit();
