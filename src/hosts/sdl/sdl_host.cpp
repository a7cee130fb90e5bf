#include "sdl_host.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop_box.h"
#include "dropped_set.h"
#include "ending_message.h"
#include "platform/console.h"
#include "platform/keyboard_bios.h"
#include "platform/retrace_clock.h"
#include "platform/runtime_error.h"
#include "quit_signals.h"
#include "sdl_keys.h"
#include "window_title.h"

namespace {

constexpr char ProgramName[] = "qepedit";

// The desktop entry's launcher asks for message boxes: started from a menu or a file manager,
// standard error goes where nobody reads it. Nothing else does, so a script never blocks on one.
constexpr char MessageBoxesVariable[] = "QEPEDIT_MESSAGE_BOXES";

bool MessageBoxesAsked() {
  const char* asked = std::getenv(MessageBoxesVariable);
  return asked != nullptr && std::string_view(asked) == "1";
}

// Where the set is, for a box that the user reads away from any terminal.
std::string FullName(const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  char folder[PATH_MAX];
  if (::getcwd(folder, sizeof folder) == nullptr) return name;
  return std::string(folder) + "/" + name;
}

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
  unsaved_ = !drawn.empty() && drawn.back() == '*';
  title_ = WindowTitle(drawn);
  if (window_) window_->SetTitle(title_);
}

void SdlHost::ProgramEnding(int status, std::string_view transcript) {
  // The usage text counts as a message too, but not the banner after QUIT.
  while (!transcript.empty() && transcript.back() == '\n') transcript.remove_suffix(1);
  // On a terminal the lines are read there.
  if (transcript.empty() || !MessageBoxesAsked() || ConsoleIsTerminal(ConsoleStream::Error)) return;
  if (status == 0 && windowOpened_) return;
  static const SDL_MessageBoxButtonData ok{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  const DesktopBox box{.flags = status == 0 ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_ERROR,
                 .parent = window_ ? window_->Handle() : nullptr,
                 .title = ProgramName,
                 .message = EndingMessage(transcript, status, FullName(setName_)),
                 .buttons = {ok}};
  // The program ends with its status whatever happens to the box: dismissed, ended by a quit
  // signal, or never shown where the desktop has no way to show one (the text is on standard
  // error).
  ShowDesktopBox(box);
}

bool SdlHost::MayClose() {
  if (!unsaved_) return true;
  static const SDL_MessageBoxButtonData keepEditing{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
      "Keep editing"};
  static const SDL_MessageBoxButtonData quit{0, 1, "Quit"};
  const DesktopBox box{.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                       .parent = window_->Handle(),
                       .title = title_,
                       .message = "Quit without saving?",
                       .buttons = {keepEditing, quit}};
  // A box that cannot be shown leaves the close button working as it always did; a quit signal
  // during the question ends the editor anyway.
  const std::optional<int> chosen = ShowDesktopBox(box);
  return !chosen || *chosen == quit.buttonid;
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
        if (MayClose()) closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && MayClose()) closeRequested_ = true;
        window_->HandleWindowEvent(event.window);
        break;
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          OpenDroppedSet(event.drop.file);
          SDL_free(event.drop.file);
        }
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
