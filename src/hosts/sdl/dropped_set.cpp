#include "dropped_set.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char ThisProgram[] = "/proc/self/exe";

}  // namespace

std::string PaletteBeside(std::string_view setName) {
  const std::size_t dot = setName.rfind('.');
  return std::string(dot == std::string_view::npos ? setName : setName.substr(0, dot)) + ".col";
}

EditorStart DroppedSetStart(std::string_view path, bool withPalette) {
  const std::size_t slash = path.rfind('/');
  EditorStart start;
  start.folder = slash == std::string_view::npos ? "." : slash == 0 ? "/"
                                                                    : std::string(path.substr(0, slash));
  const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  start.parameters = {name};
  if (withPalette) start.parameters.push_back(PaletteBeside(name));
  return start;
}

void OpenDroppedSet(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string setName = slash == std::string::npos ? path : path.substr(slash + 1);
  const EditorStart start =
      DroppedSetStart(path, ::access((folder + PaletteBeside(setName)).c_str(), R_OK) == 0);
  // Everything the new process needs is made before the fork: after it, only what is safe there.
  std::vector<char*> arguments;
  std::string program = ThisProgram;
  arguments.push_back(program.data());
  std::vector<std::string> parameters = start.parameters;
  for (std::string& parameter : parameters) arguments.push_back(parameter.data());
  arguments.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // The grandchild is the new editor, so that this one never waits for it and ends on its own.
    if (::fork() == 0 && ::chdir(start.folder.c_str()) == 0) ::execv(ThisProgram, arguments.data());
    ::_exit(0);
  }
  if (child > 0) ::waitpid(child, nullptr, 0);
}
