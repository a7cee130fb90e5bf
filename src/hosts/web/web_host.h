#pragma once
// The machine in a web page: the display on a canvas, time from the browser's clock, the mouse
// from pointer events (mouse, pen and touch), the keyboard from key events on the canvas. The program runs on the page's only thread, so
// every wait gives the browser its turn (Asyncify) and events arrive only then.
#include <cstdint>
#include <string_view>

#include "platform/host.h"
#include "web_frame.h"

class WebHost final : public HostMachine {
public:
  WebHost();
  void VideoModeChanged(std::uint8_t mode) override;
  std::int64_t Now_us() override;
  void WaitUntil(std::int64_t time_us) override;
  void RetraceStarted() override;
  void RetraceWaitBegins() override { queriedSinceWait_ = false; }
  void MouseQueried() override;
  void Delay(std::uint16_t milliseconds) override;
  void TitleChanged(std::string_view title) override;

private:
  void Present();
  void TakePointerEvents();
  void TakeKeys();
  // Sleeps until time_us, showing the display at every retrace start on the way.
  void SleepPresenting(std::int64_t time_us);

  double start_ms_ = 0;
  bool graphics_ = false;
  WebFrame frame_;
  // A status call has come and no retrace wait or delay since. When the last call also reported
  // a button held, the program is waiting for the release, and its next call sleeps until the
  // next retrace: events reach the page only while the program sleeps.
  bool queriedSinceWait_ = false;
};
