// The window's pointer, reported to the mouse driver.
#include "platform/mouse_driver.h"
#include "sdl_host.h"

namespace {

std::uint16_t ButtonBit(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return LeftButton;
    case SDL_BUTTON_RIGHT: return RightButton;
    case SDL_BUTTON_MIDDLE: return MiddleButton;
    default: return 0;
  }
}

}  // namespace

void SdlHost::MouseQueried() {
  if (queriedSinceWait_ && DriverReportedButtonHeld()) SleepUntilNextRetrace();
  queriedSinceWait_ = true;
  PumpEvents();
  // Mapped anew at every call: the window may have changed size since the pointer last moved.
  if (window_) DriverPointerMoved(window_->MapPointer(pointerX_, pointerY_));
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
      // The driver keeps the change with the position where it happened.
      DriverPointerMoved(window_->MapPointer(pointerX_, pointerY_));
      if (event.type == SDL_MOUSEBUTTONDOWN)
        DriverButtonPressed(ButtonBit(event.button.button));
      else
        DriverButtonReleased(ButtonBit(event.button.button));
      break;
    default:
      break;
  }
}
