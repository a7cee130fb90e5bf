#pragma once
// The headless machine: display memory only, a virtual clock in integer microseconds that starts
// at 0, and a scripted mouse (or no mouse driver at all). Nothing but the retrace wait, the delay
// and the mouse driver's status call moves the clock on.
#include <cstdint>
#include <functional>
#include <vector>

#include "mouse_script.h"
#include "platform/host.h"

class HeadlessMachine final : public HostMachine {
public:
  enum class Mouse : std::uint8_t { None, Scripted };

  explicit HeadlessMachine(Mouse mouse = Mouse::None, std::vector<MouseScriptEvent> script = {});

  void VideoModeChanged(std::uint8_t mode) override;
  std::int64_t Now_us() override { return clock_us_; }
  void WaitUntil(std::int64_t time_us) override;
  void RetraceStarted() override {}
  void RetraceWaitBegins() override;
  bool MouseInstalled() override { return mouse_ == Mouse::Scripted; }
  void MouseQueried() override;
  void Delay(std::uint16_t milliseconds) override;

  // Called as each retrace wait begins, with the number of the pass (from 1) whose drawing is done.
  std::function<void(std::uint32_t pass)> onPassDrawn;
  std::uint32_t passesDrawn() const { return passesDrawn_; }
  std::uint8_t videoMode() const { return videoMode_; }

private:
  Mouse mouse_;
  std::vector<MouseScriptEvent> script_;
  std::size_t nextEvent_ = 0;
  std::int64_t clock_us_ = 0;
  std::uint32_t passesDrawn_ = 0;
  std::uint8_t videoMode_ = 0x03;
};
