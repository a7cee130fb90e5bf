#pragma once
// The run-time library's error report and program exit.
#include <cstdint>

enum RuntimeErrorCode : std::uint16_t {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  FileAccessDenied = 5,
  DiskReadError = 100,
  DiskWriteError = 101,
  HeapOverflow = 203,
};

// The call site of a run-time library call, taken from the default argument. (Not
// std::source_location: the fuzzing compiler's library support for it is missing.)
struct CodeLocation {
  const char* file = "";
  unsigned line = 0;
  static constexpr CodeLocation Here(const char* file = __builtin_FILE(),
                                     unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// Writes "Runtime error NNN at SSSS:OOOO." to standard error and ends the program with status
// NNN, running none of the program's clean-up. The location is derived from the call site, so it
// stays the same from build to build for the same line of code.
[[noreturn]] void RunError(std::uint16_t code,
                           CodeLocation where = CodeLocation::Here());

// Ends the program with the given status (the run-time library's Halt).
[[noreturn]] void Halt(int status);

// Installed once at start: a failed heap allocation becomes run-time error 203.
void InstallHeapErrorHandler();

// Test builds and the companion tool replace the exit: the hook receives the status (and, for a
// run-time error, its code; 0 otherwise) and typically throws. A hook that returns lets the end go
// on as without it (the report, then the exit with that status).
using ProgramExitHook = void (*)(int status, std::uint16_t runtimeErrorCode);
void SetProgramExitHook(ProgramExitHook hook);
