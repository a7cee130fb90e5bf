#pragma once
// The run-time library's error report and program exit.
#include <cstdint>
#include <source_location>

enum RuntimeErrorCode : std::uint16_t {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  FileAccessDenied = 5,
  DiskReadError = 100,
  DiskWriteError = 101,
  HeapOverflow = 203,
};

// Writes "Runtime error NNN at SSSS:OOOO." to standard error and ends the program with status
// NNN, running none of the program's clean-up. The location is derived from the call site, so it
// stays the same from build to build for the same line of code.
[[noreturn]] void RunError(std::uint16_t code,
                           std::source_location where = std::source_location::current());

// Ends the program with the given status (the run-time library's Halt).
[[noreturn]] void Halt(int status);

// Installed once at start: a failed heap allocation becomes run-time error 203.
void InstallHeapErrorHandler();

// Test builds and the companion tool replace the exit: the hook receives the status (and, for a
// run-time error, its code; 0 otherwise) and must not return, typically by throwing. The report is
// written only when no hook is installed.
using ProgramExitHook = void (*)(int status, std::uint16_t runtimeErrorCode);
void SetProgramExitHook(ProgramExitHook hook);
