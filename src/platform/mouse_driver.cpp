#include "mouse_driver.h"

#include <algorithm>
#include <deque>

#include "host.h"

namespace {

enum Function : std::uint16_t {
  Reset = 0,
  ShowPointer = 1,
  HidePointer = 2,
  Status = 3,
  HorizontalLimits = 7,
  VerticalLimits = 8,
};

constexpr std::uint16_t DriverInstalled = 0xFFFF;
// Every host reports three buttons: the status word has a bit for each of left, right and middle,
// and every pointing device a host meets can set all three.
constexpr std::uint16_t ButtonCount = 3;
constexpr DriverPosition FullRangeMin{0, 0}, FullRangeMax{639, 199};

// A press or release not yet reported, with where it happened and the buttons held after it.
struct ButtonChange {
  DriverPosition position;
  std::uint16_t buttons;
};

struct DriverState {
  DriverPosition position{320, 100};
  DriverPosition min = FullRangeMin, max = FullRangeMax;
  std::uint16_t held = 0;
  // Each press and release is reported once, in order and where it happened, so that a click made
  // and let go between two status calls is still seen, and two such clicks stay two.
  std::deque<ButtonChange> unreported;
  std::int16_t pointerLevel = -1;  // shown when 0; the reset hides it
  bool reportedHeld = false;
};

DriverState driver;

std::uint16_t Clamp(std::uint16_t value, std::uint16_t min, std::uint16_t max) {
  return std::min(std::max(value, min), max);
}

DriverPosition Limited(DriverPosition position) {
  return {Clamp(position.cx, driver.min.cx, driver.max.cx),
          Clamp(position.dx, driver.min.dx, driver.max.dx)};
}

// Functions 7 and 8 take the two limits in either order.
void SetLimits(std::uint16_t DriverPosition::*axis, std::uint16_t a, std::uint16_t b) {
  driver.min.*axis = std::min(a, b);
  driver.max.*axis = std::max(a, b);
  driver.position = Limited(driver.position);
}

void AnswerStatus(Registers& registers) {
  Host().MouseQueried();
  DriverPosition position = driver.position;
  std::uint16_t buttons = driver.held;
  if (!driver.unreported.empty()) {
    position = driver.unreported.front().position;
    buttons = driver.unreported.front().buttons;
    driver.unreported.pop_front();
  }
  // Once the desktop has asked the program to end, a held button counts as let go, so that a wait
  // for the release cannot keep the program from ending.
  if (Host().QuitRequested()) buttons = 0;
  driver.reportedHeld = buttons != 0;
  registers.bx = buttons;
  registers.cx = position.cx;
  registers.dx = position.dx;
}

void ButtonChanged(std::uint16_t held) {
  if (held == driver.held) return;
  driver.held = held;
  driver.unreported.push_back({driver.position, held});
}

}  // namespace

void MouseDriverInterrupt(Registers& registers) {
  if (!Host().MouseInstalled()) return;
  switch (registers.ax) {
    case Reset:
      driver = DriverState{};
      registers.ax = DriverInstalled;
      registers.bx = ButtonCount;
      break;
    case ShowPointer:
      if (driver.pointerLevel < 0) ++driver.pointerLevel;
      break;
    case HidePointer:
      --driver.pointerLevel;
      break;
    case Status:
      AnswerStatus(registers);
      break;
    case HorizontalLimits:
      SetLimits(&DriverPosition::cx, registers.cx, registers.dx);
      break;
    case VerticalLimits:
      SetLimits(&DriverPosition::dx, registers.cx, registers.dx);
      break;
    default:
      break;
  }
}

void DriverPointerMoved(DriverPosition position) { driver.position = Limited(position); }

void DriverButtonPressed(std::uint16_t button) {
  ButtonChanged(static_cast<std::uint16_t>(driver.held | button));
}

void DriverButtonReleased(std::uint16_t button) {
  ButtonChanged(static_cast<std::uint16_t>(driver.held & ~button));
}

bool DriverReportedButtonHeld() { return driver.reportedHeld; }

bool DriverPointerShown() { return driver.pointerLevel == 0; }

void ResetMouseDriver() { driver = DriverState{}; }
