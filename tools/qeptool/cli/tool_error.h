#pragma once
// How qeptool fails: a message and an exit status, never the program's run-time error report.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

enum ExitStatus : int {
  ExitOk = 0,
  ExitFailure = 1,  // bad input, a problem found, an output that could not be written
  ExitUsage = 2,    // wrong command line
};

struct ToolError {
  std::string message;
  int status = ExitFailure;
};

inline ToolError UsageError(std::string message) { return {std::move(message), ExitUsage}; }

// What the exit hook throws when the program's own code would end the process.
struct ProgramEnded {
  int status;
  std::uint16_t runtimeErrorCode;  // 0 for a plain halt
};

// Installs the hook that throws ProgramEnded, for the rest of the process.
void CatchProgramExits();

enum class FileUse { Read, Write };

// The message for a run-time error met while reading or writing the file `name`.
std::string RuntimeErrorMessage(std::string_view name, FileUse use, std::uint16_t code);

// Runs the program's own code on the file `name`; its ending becomes a ToolError.
template <typename Work>
decltype(auto) WithProgramCode(std::string_view name, FileUse use, Work&& work) {
  try {
    return work();
  } catch (const ProgramEnded& ended) {
    if (ended.runtimeErrorCode != 0) {
      throw ToolError{RuntimeErrorMessage(name, use, ended.runtimeErrorCode)};
    }
    throw ToolError{std::string(name) + ": the editor would end here with exit status " +
                    std::to_string(ended.status)};
  }
}
