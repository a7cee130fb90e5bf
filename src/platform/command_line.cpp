/*
 * Keeps one list of parameters for the process: SetCommandLine replaces it whole, and the other
 * two functions read it.
 */
#include "command_line.h"

#include <algorithm>
#include <utility>

namespace {
std::vector<std::string> parameters;
}

void SetCommandLine(std::vector<std::string> newParameters) {
  parameters = std::move(newParameters);
}

std::uint16_t ParamCount() {
  // Capped, since a bare cast would turn 65,536 into 0.
  return static_cast<std::uint16_t>(std::min<std::size_t>(parameters.size(), UINT16_MAX));
}

std::string ParamStr(std::uint16_t index) {
  if (index == 0 || index > ParamCount()) return {};
  return parameters[index - 1];
}
