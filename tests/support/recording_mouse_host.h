#pragma once
// A host whose mouse driver answers as a test tells it and keeps every call it receives.
#include <cstdint>
#include <vector>

#include "platform/host.h"

class RecordingMouseHost final : public HostMachine {
public:
  struct Answer {
    std::uint16_t resetAx = 0xFFFF, resetBx = 2;  // the reset's answer
    std::uint16_t bx = 0, cx = 0, dx = 0;         // function 3's answer
  };

  Answer answer;
  std::vector<Registers> calls;  // the registers as each call received them

  RecordingMouseHost() { SetHost(this); }
  ~RecordingMouseHost() override { SetHost(nullptr); }
  RecordingMouseHost(const RecordingMouseHost&) = delete;
  RecordingMouseHost& operator=(const RecordingMouseHost&) = delete;

  void MouseDriver(Registers& registers) override {
    calls.push_back(registers);
    if (registers.ax == 0) {
      registers.ax = answer.resetAx;
      registers.bx = answer.resetBx;
    } else if (registers.ax == 3) {
      registers.bx = answer.bx;
      registers.cx = answer.cx;
      registers.dx = answer.dx;
    }
  }
  void VideoModeChanged(std::uint8_t) override {}
  std::int64_t Now_us() override { return 0; }
  void WaitUntil(std::int64_t) override {}
  void RetraceStarted() override {}
  void Delay(std::uint16_t) override {}
};
