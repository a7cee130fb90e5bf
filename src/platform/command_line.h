#pragma once
// Command-line parameters as the run-time library offers them.
#include <cstdint>
#include <string>
#include <vector>

void SetCommandLine(std::vector<std::string> parameters);  // parameters 1..n, without the program
std::uint16_t ParamCount();
std::string ParamStr(std::uint16_t index);  // 1-based; empty when absent
