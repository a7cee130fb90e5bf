/*
 * Installs a mouseless headless machine as the host and returns the arguments after the program
 * name.
 */
#include <string_view>

#include "platform/headless_machine.h"
#include "platform/host.h"

std::vector<std::string> StartHost(int argc, char** argv) {
  // Static, because SetHost keeps only the pointer.
  static HeadlessMachine machine(HeadlessMachine::Mouse::None);
  SetHost(&machine);
  int first = 1;
  if (first < argc && std::string_view(argv[first]) == "--") ++first;
  return {argv + first, argv + argc};
}
