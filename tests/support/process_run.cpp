/*
 * Runs programs through the shell for tests, either to the end with the output collected or in the
 * background. RunProcess builds a command line from quoted words, sends both streams to two files
 * in the folder, then reads and removes them. StartProcess passes its words as shell parameters
 * instead, so it quotes nothing. Because the two capture names are fixed, two RunProcess calls
 * must not overlap in one folder.
 */
#include "process_run.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that is absent gives an empty text, and its removal is then no error. The inner scope
// closes the stream before the file is removed.
std::string TakeText(const fs::path& file) {
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::remove(file);
  return text;
}

}  // namespace

std::string ShellQuoted(std::string_view word) {
  std::string quoted = "'";
  // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and opens
  // them again: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProcessResult RunProcess(const fs::path& program, const fs::path& folder,
                         const std::vector<std::string>& arguments, std::string_view shellPrefix) {
  const fs::path out = folder / ".process-out";
  const fs::path err = folder / ".process-err";
  std::string command = "cd " + ShellQuoted(folder.string()) + " && " + std::string(shellPrefix) +
                        " " + ShellQuoted(program.string());
  // Appended in two steps: at -O3, gcc 12 reports a false -Wrestrict for " " + std::string.
  for (const std::string& argument : arguments) command.append(" ").append(ShellQuoted(argument));
  command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
  // The whole command is quoted a second time, so the outer shell hands it on as one word and the
  // inner one does the expansion.
  const int wait = std::system(("sh -c " + ShellQuoted(command)).c_str());
  ProcessResult result;
  if (wait != -1 && WIFEXITED(wait)) result.status = WEXITSTATUS(wait);
  result.out = TakeText(out);
  result.err = TakeText(err);
  return result;
}

int StartProcess(const fs::path& program, const fs::path& folder,
                 const std::vector<std::string>& arguments) {
  // The folder becomes $0, and the program with its arguments becomes "$@". A cd that fails ends
  // the shell later, so the caller still gets an id.
  std::vector<std::string> words = {"sh", "-c", "cd \"$0\" && exec \"$@\" >/dev/null 2>&1",
                                    folder.string(), program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}
