#pragma once
// The headless machine: display memory only, a virtual clock in integer microseconds that starts
// at 0, and a scripted mouse driver (or none). Nothing but the retrace wait, the delay and the
// mouse driver moves the clock on.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

struct MouseScriptEvent {
  enum class Kind : std::uint8_t { Move, Down, Up };
  std::int64_t time_ms = 0;
  Kind kind = Kind::Move;
  std::int16_t x = 0, y = 0;
  friend bool operator==(const MouseScriptEvent&, const MouseScriptEvent&) = default;
};

// The latest time a script may name: in microseconds, with a day of passes after it, it stays far
// inside the 64-bit virtual clock (about 31,700 years).
inline constexpr std::int64_t MaxScriptTime_ms = 1'000'000'000'000'000;

// Script lines: "TIME move X Y", "TIME down", "TIME up"; TIME in milliseconds from 0 to
// MaxScriptTime_ms, never decreasing; '#' comments and blank lines. Throws MouseScriptError naming the line of a malformed one.
struct MouseScriptError {
  std::size_t line;
  std::string message;
};
std::vector<MouseScriptEvent> ParseMouseScript(std::string_view text);

class HeadlessMachine final : public HostMachine {
public:
  enum class Mouse : std::uint8_t { None, Scripted };

  explicit HeadlessMachine(Mouse mouse = Mouse::None, std::vector<MouseScriptEvent> script = {});

  void VideoModeChanged(std::uint8_t mode) override;
  std::int64_t Now_us() override { return clock_us_; }
  void WaitUntil(std::int64_t time_us) override;
  void RetraceStarted() override {}
  void RetraceWaitBegins() override;
  void MouseDriver(Registers& registers) override;
  void Delay(std::uint16_t milliseconds) override;

  // Called as each retrace wait begins, with the number of the pass (from 1) whose drawing is done.
  std::function<void(std::uint32_t pass)> onPassDrawn;
  std::uint32_t passesDrawn() const { return passesDrawn_; }
  std::uint8_t videoMode() const { return videoMode_; }

private:
  Mouse mouse_;
  std::vector<MouseScriptEvent> script_;
  std::size_t nextEvent_ = 0;
  std::int16_t mouseX_ = 160, mouseY_ = 100;
  bool leftDown_ = false;
  std::int64_t clock_us_ = 0;
  std::uint32_t passesDrawn_ = 0;
  std::uint8_t videoMode_ = 0x03;
};

// Writes display memory as a 320 x 200 8-bit indexed PNG whose palette is the DAC, each 6-bit
// component c widened to (c << 2) | (c >> 4). Returns false when the file cannot be written.
bool WriteDisplayPng(const std::string& fileName);
