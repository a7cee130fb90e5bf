// Interrupt 0x33 answered from the window's pointer.
#include "sdl_host.h"

namespace {

enum : std::uint16_t { ResetFunction = 0, StatusFunction = 3 };
constexpr std::uint16_t DriverInstalled = 0xFFFF;
constexpr std::uint16_t ButtonCount = 3;

std::uint16_t ButtonBit(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

}  // namespace

void SdlHost::MouseDriver(Registers& registers) {
  switch (registers.ax) {
    case ResetFunction:
      registers.ax = DriverInstalled;
      registers.bx = ButtonCount;
      break;
    case StatusFunction:
      if (waitingForRelease_) SleepUntilNextRetrace();
      PumpEvents();
      if (window_) position_ = window_->MapPointer(pointerX_, pointerY_);
      // Once the desktop has asked the program to end, a held button counts as let go, so a
      // wait for the release cannot keep the program from ending.
      registers.bx = QuitRequested() ? 0 : buttons_.Report();
      registers.cx = position_.cx;
      registers.dx = position_.dx;
      waitingForRelease_ = registers.bx != 0;
      break;
    default:  // function 2 hides the driver's own pointer, which is never shown
      break;
  }
}

void SdlHost::HandlePointerEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      pointerX_ = event.motion.x;
      pointerY_ = event.motion.y;
      window_->UpdateHostPointer(pointerX_, pointerY_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pointerX_ = event.button.x;
      pointerY_ = event.button.y;
      if (event.type == SDL_MOUSEBUTTONDOWN)
        buttons_.Press(ButtonBit(event.button.button));
      else
        buttons_.Release(ButtonBit(event.button.button));
      break;
    default:
      break;
  }
}
