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
// A line of the host's own (file paths, reasons), already UTF-8, on standard error.
void ConsoleWriteHostError(std::string_view utf8Text);

// Every line written to the console so far, both streams, as UTF-8, and the run-time error report:
// what a host without a terminal shows the user when the program ends. Kept in a fixed buffer
// (cut at a few kilobytes) so that the heap-exhaustion path can still add its report.
std::string_view ConsoleTranscript();
void AddToConsoleTranscript(std::string_view utf8Text);
void ClearConsoleTranscript();  // back to the program-start state (tests)

// Whether the stream goes to a terminal (progress lines are for people, not for files).
bool ConsoleIsTerminal(ConsoleStream stream);
// The run-time library's console start-up: a display found in a graphics mode is switched to text
// mode 3, and the millisecond delay is calibrated.
void CrtInit();
