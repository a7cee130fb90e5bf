#include "sdl_host.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/retrace_clock.h"
#include "platform/runtime_error.h"
#include "platform/keyboard_bios.h"
#include "quit_signals.h"
#include "sdl_keys.h"
#include "window_title.h"

namespace {

constexpr char ProgramName[] = "qepedit";

bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
  if (key.repeat) return false;
  const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
  return key.keysym.sym == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT));
}

}  // namespace

void SdlHost::VideoModeChanged(std::uint8_t mode) {
  if (mode != GraphicsMode13h) {
    window_.reset();
    return;
  }
  if (window_) return;
  std::string reason;
  window_ = SdlWindow::Open(title_, reason);
  if (!window_) {
    ConsoleWriteHostError("qepedit: cannot open a window: " + reason);
    Halt(1);
  }
  windowOpened_ = true;
  // Like a driver's reset, the pointer starts in the middle until the desktop's pointer moves
  // over the window.
  const PixelSize size = window_->WindowSize();
  pointerX_ = size.width / 2;
  pointerY_ = size.height / 2;
  PumpEvents();
}

void SdlHost::WaitUntil(std::int64_t time_us) {
  for (;;) {
    PumpEvents();
    const std::int64_t now_us = clock_.Now_us();
    if (now_us >= time_us) return;
    clock_.SleepUntil(std::min(time_us, now_us + RefreshPeriod_us));
  }
}

void SdlHost::RetraceStarted() {
  queriedSinceWait_ = false;
  PumpEvents();
  PresentDisplay();
}

void SdlHost::Delay(std::uint16_t milliseconds) {
  SleepPresenting(clock_.Now_us() + std::int64_t(milliseconds) * 1000);
  queriedSinceWait_ = false;
}

bool SdlHost::QuitRequested() { return closeRequested_ || QuitSignalled(); }

void SdlHost::TitleChanged(std::string_view drawn) {
  title_ = WindowTitle(drawn);
  if (window_) window_->SetTitle(title_);
}

void SdlHost::ProgramEnding(int status, std::string_view transcript) {
  // Started from a menu or a file manager, standard error goes where nobody reads it. The
  // usage text counts as a message too, but not the banner after QUIT.
  while (!transcript.empty() && transcript.back() == '\n') transcript.remove_suffix(1);
  if (transcript.empty() || ConsoleIsTerminal(ConsoleStream::Error)) return;
  if (status == 0 && windowOpened_) return;
  const std::string text(transcript);
  // Nothing is left to try when the desktop has no way to show it: the text is on standard error.
  SDL_ShowSimpleMessageBox(status == 0 ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR,
                           ProgramName, text.c_str(), window_ ? window_->Handle() : nullptr);
}

void SdlHost::SleepPresenting(std::int64_t time_us) {
  for (;;) {
    const std::int64_t now_us = clock_.Now_us();
    if (now_us >= time_us) return;
    const std::int64_t retrace_us = NextRetraceStart(now_us);
    clock_.SleepUntil(std::min(retrace_us, time_us));
    PumpEvents();
    if (retrace_us <= time_us) PresentDisplay();
  }
}

void SdlHost::SleepUntilNextRetrace() { SleepPresenting(NextRetraceStart(clock_.Now_us())); }

void SdlHost::PresentDisplay() {
  if (window_) window_->Present(VideoMemory(), DacEntries());
}

void SdlHost::PumpEvents() {
  if (!window_) return;
  // Asking the desktop for events takes system calls, and a pass asks several times within a
  // fraction of a millisecond (on waking, at the retrace, at the mouse query); events already
  // fetched are still taken at every call.
  constexpr std::int64_t PumpInterval_us = 1000;
  const std::int64_t now_us = clock_.Now_us();
  if (now_us - pumped_us_ >= PumpInterval_us) {
    SDL_PumpEvents();
    pumped_us_ = now_us;
  }
  SDL_Event event;
  while (window_ && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        window_->HandleWindowEvent(event.window);
        break;
      case SDL_KEYDOWN:
        if (IsFullscreenKey(event.key)) {
          window_->ToggleFullscreen();
        } else if (const auto key = KeystrokeOf(event.key)) {
          // A held key repeats only once the program has taken the last one, so that it never
          // runs on after the key is let go.
          if (!event.key.repeat || KeyboardBufferEmpty()) KeyboardKeyPressed(*key);
        }
        break;
      default:
        HandlePointerEvent(event);
        break;
    }
  }
}
