#pragma once
// The program's entry and exit: command line, existence tests, usage text, load, banner.
#include <cstdint>
#include <string>

extern std::string PaletteName;
extern std::uint16_t ParameterCount;

// Runs the whole program on the parameters the host has set; never returns.
[[noreturn]] void RunProgram();

void ResetStartUp();  // back to the program-start state (tests)
