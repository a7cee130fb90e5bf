#pragma once
// A stand-in for the mouse driver at interrupt 0x33 that answers as a test tells it and keeps
// every call it receives.
#include <cstdint>
#include <vector>

#include "platform/interrupts.h"

class RecordingMouseDriver {
public:
  struct Answer {
    std::uint16_t resetAx = 0xFFFF, resetBx = 2;  // the reset's answer
    std::uint16_t bx = 0, cx = 0, dx = 0;         // function 3's answer
  };

  Answer answer;
  std::vector<Registers> calls;  // the registers as each call received them

  RecordingMouseDriver() {
    installed = this;
    SetInterruptVector(MouseInterrupt, Answer33);
  }
  ~RecordingMouseDriver() {
    ResetInterruptVectors();
    installed = nullptr;
  }
  RecordingMouseDriver(const RecordingMouseDriver&) = delete;
  RecordingMouseDriver& operator=(const RecordingMouseDriver&) = delete;

private:
  static void Answer33(Registers& registers) {
    RecordingMouseDriver& self = *installed;
    self.calls.push_back(registers);
    if (registers.ax == 0) {
      registers.ax = self.answer.resetAx;
      registers.bx = self.answer.resetBx;
    } else if (registers.ax == 3) {
      registers.bx = self.answer.bx;
      registers.cx = self.answer.cx;
      registers.dx = self.answer.dx;
    }
  }
  static inline RecordingMouseDriver* installed = nullptr;
};
