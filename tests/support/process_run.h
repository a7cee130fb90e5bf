#pragma once
// Runs a built program as a process and collects its exit status and output.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct ProcessResult {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out, err;
};

// Runs the program with the arguments in the folder. `shellPrefix` goes before it in the shell
// (for limits such as "ulimit -f 1;", or "exec <FILE;" for its standard input).
ProcessResult RunProcess(const std::filesystem::path& program,
                         const std::filesystem::path& folder,
                         const std::vector<std::string>& arguments,
                         std::string_view shellPrefix = "");

// Starts the program with the arguments in the folder and returns its process id (-1 when it
// cannot start), without waiting; its output goes nowhere. The shell runs it by exec, so a
// signal sent to the id reaches the program itself.
int StartProcess(const std::filesystem::path& program, const std::filesystem::path& folder,
                 const std::vector<std::string>& arguments);

// The word quoted for the shell.
std::string ShellQuoted(std::string_view word);
