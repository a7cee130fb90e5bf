#include "headless_machine.h"

#include <algorithm>
#include <utility>

#include "platform/keyboard_bios.h"
#include "platform/mouse_driver.h"

HeadlessMachine::HeadlessMachine(Mouse mouse, std::vector<MouseScriptEvent> script)
    : mouse_(mouse), script_(std::move(script)) {}

void HeadlessMachine::VideoModeChanged(std::uint8_t mode) { videoMode_ = mode; }

void HeadlessMachine::WaitUntil(std::int64_t time_us) { clock_us_ = std::max(clock_us_, time_us); }

void HeadlessMachine::RetraceWaitBegins() {
  ++passesDrawn_;
  if (onPassDrawn) onPassDrawn(passesDrawn_);
}

void HeadlessMachine::Delay(std::uint16_t milliseconds) {
  clock_us_ += std::int64_t{milliseconds} * 1000;
}

namespace {

constexpr std::int64_t MouseQueryTime_us = 1000;

}  // namespace

// A real driver's reset also centres its pointer; the scripted pointer starts there too and then
// moves only as the script says, so a run is fully described by its script. Keys reach the
// keyboard's buffer at the same queries, as the program sees them at the pass's poll.
void HeadlessMachine::MouseQueried() {
  // TIME x 1000 <= now, written so that no script time can overflow.
  for (; nextEvent_ < script_.size() && script_[nextEvent_].time_ms <= clock_us_ / 1000;
       ++nextEvent_) {
    const MouseScriptEvent& event = script_[nextEvent_];
    switch (event.kind) {
      case MouseScriptEvent::Kind::Move:
        DriverPointerMoved({static_cast<std::uint16_t>(2 * event.x),
                            static_cast<std::uint16_t>(event.y)});
        break;
      case MouseScriptEvent::Kind::Down: DriverButtonPressed(LeftButton); break;
      case MouseScriptEvent::Kind::Up: DriverButtonReleased(LeftButton); break;
      case MouseScriptEvent::Kind::Key: KeyboardKeyPressed(event.key); break;
    }
  }
  clock_us_ += MouseQueryTime_us;
}
