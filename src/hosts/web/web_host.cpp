#include "web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "hosts/common/key_names.h"
#include "hosts/common/letterbox.h"
#include "page_calls.h"
#include "platform/keyboard_bios.h"
#include "platform/mouse_driver.h"
#include "platform/retrace_clock.h"

namespace {

// Gives the browser its turn until time_us on the host clock or a little after; never less than
// one turn, so a loop around it cannot hold the page.
void Sleep(std::int64_t now_us, std::int64_t time_us) {
  const std::int64_t wait_us = std::max<std::int64_t>(time_us - now_us, 0);
  // A wait is at most a refresh period or the 100-ms delay, far inside unsigned int.
  emscripten_sleep(static_cast<unsigned>((wait_us + 999) / 1000));
}

}  // namespace

WebHost::WebHost() : start_ms_(emscripten_get_now()) {}

std::int64_t WebHost::Now_us() {
  return static_cast<std::int64_t>(std::floor((emscripten_get_now() - start_ms_) * 1000.0));
}

void WebHost::VideoModeChanged(std::uint8_t mode) {
  graphics_ = mode == GraphicsMode13h;
  frame_.Invalidate();
  qep_web_video_mode(mode);
}

void WebHost::WaitUntil(std::int64_t time_us) {
  // A page in a background tab is woken late; the clock then reads past the deadline and the
  // program goes on from the present, never making up for the refreshes it slept through.
  for (std::int64_t now_us = Now_us(); now_us < time_us; now_us = Now_us()) Sleep(now_us, time_us);
}

void WebHost::RetraceStarted() {
  queriedSinceWait_ = false;
  Present();
  qep_web_retrace();
}

void WebHost::Delay(std::uint16_t milliseconds) {
  SleepPresenting(Now_us() + std::int64_t{milliseconds} * 1000);
  queriedSinceWait_ = false;
}

void WebHost::SleepPresenting(std::int64_t time_us) {
  for (std::int64_t now_us = Now_us(); now_us < time_us; now_us = Now_us()) {
    const std::int64_t retrace_us = NextRetraceStart(now_us);
    Sleep(now_us, std::min(retrace_us, time_us));
    if (retrace_us <= time_us && Now_us() >= retrace_us) Present();
  }
}

void WebHost::Present() {
  if (!graphics_) return;
  PixelSize size;
  qep_web_picture_size(&size.width, &size.height);
  if (size != frame_.output()) frame_.SetOutput(size);
  const PixelRect changed = frame_.Update(VideoMemory(), DacEntries());
  if (changed.width > 0)
    qep_web_present(frame_.pixels(), size.width, size.height, changed.x, changed.y, changed.width,
                    changed.height);
}

void WebHost::TakePointerEvents() {
  constexpr int capacity = 64;
  std::array<std::int32_t, capacity * PointerEventFields> events{};
  for (;;) {
    const int count = qep_web_take_pointer_events(events.data(), capacity);
    for (int i = 0; i < count; ++i) {
      const std::int32_t* event = events.data() + i * PointerEventFields;
      const PixelSize screen{event[4], event[5]};
      DriverPointerMoved(MapPointer(event[1], event[2], screen, screen));
      // The page sends only the driver's button bits, 1, 2 and 4.
      const auto button = static_cast<std::uint16_t>(event[3]);
      switch (static_cast<PointerEventKind>(event[0])) {
        case PointerEventKind::Press: DriverButtonPressed(button); break;
        case PointerEventKind::Release: DriverButtonReleased(button); break;
        case PointerEventKind::Move: break;
      }
    }
    if (count < capacity) return;
  }
}

void WebHost::TakeKeys() {
  std::array<char, 16> name{};
  for (int length; (length = qep_web_take_key(name.data(), int(name.size()))) > 0;) {
    if (const auto key = KeystrokeNamed({name.data(), std::size_t(length)})) KeyboardKeyPressed(*key);
  }
}

void WebHost::MouseQueried() {
  if (queriedSinceWait_ && DriverReportedButtonHeld()) SleepPresenting(NextRetraceStart(Now_us()));
  queriedSinceWait_ = true;
  TakePointerEvents();
  TakeKeys();
}

void WebHost::TitleChanged(std::string_view title) {
  // A title is at most 255 characters and a marker.
  qep_web_title(title.data(), static_cast<int>(title.size()));
}
