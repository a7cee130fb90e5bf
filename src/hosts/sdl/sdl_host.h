#pragma once
// The product's machine: the display in a window, time from the monotonic clock, the mouse
// from the window's pointer.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/common/letterbox.h"
#include "monotonic_clock.h"
#include "platform/host.h"
#include "sdl_window.h"

class SdlHost final : public HostMachine {
public:
  void VideoModeChanged(std::uint8_t mode) override;
  std::int64_t Now_us() override { return clock_.Now_us(); }
  void WaitUntil(std::int64_t time_us) override;
  void RetraceStarted() override;
  void RetraceWaitBegins() override { queriedSinceWait_ = false; }
  void MouseQueried() override;
  void Delay(std::uint16_t milliseconds) override;
  bool QuitRequested() override;
  void TitleChanged(std::string_view drawn) override;
  void ProgramEnding(int status, std::string_view transcript) override;

  // The program's first parameter, named in message boxes.
  void SetNamed(std::string name) { setName_ = std::move(name); }

private:
  // Whether a request from the desktop to close may end the editor: asks first while there are
  // unsaved changes.
  bool MayClose();
  void PumpEvents();
  void HandlePointerEvent(const SDL_Event& event);
  void PresentDisplay();
  // Sleeps until time_us and shows the display at every retrace start on the way, so that the
  // window stays live while the program waits outside its main loop.
  void SleepPresenting(std::int64_t time_us);
  void SleepUntilNextRetrace();

  MonotonicClock clock_;
  std::unique_ptr<SdlWindow> window_;
  std::string title_ = "qepedit";
  std::string setName_;
  bool unsaved_ = false;  // the title ends in "*"
  bool closeRequested_ = false;
  std::int64_t pumped_us_ = -1'000'000;  // when the desktop was last asked for events
  bool windowOpened_ = false;  // the editing phase has begun
  int pointerX_ = 0, pointerY_ = 0;  // window coordinates
  // A status call has come and no retrace wait or delay since. When the last call also reported
  // a button held, the program is waiting for the release, and its next call sleeps until the
  // next retrace instead of letting it spin.
  bool queriedSinceWait_ = false;
};
