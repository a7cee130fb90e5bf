#pragma once
// Lets a test watch the program end: the exit hook throws instead of ending the process.
#include <cstdint>

#include "platform/runtime_error.h"

struct ProgramExit {
  int status;
  std::uint16_t runtimeErrorCode;  // 0 when the program halted without a run-time error
};

// Installs the throwing hook for the lifetime of the object.
class CatchProgramExit {
public:
  CatchProgramExit() {
    SetProgramExitHook([](int status, std::uint16_t code) { throw ProgramExit{status, code}; });
  }
  ~CatchProgramExit() { SetProgramExitHook(nullptr); }
  CatchProgramExit(const CatchProgramExit&) = delete;
  CatchProgramExit& operator=(const CatchProgramExit&) = delete;
};
