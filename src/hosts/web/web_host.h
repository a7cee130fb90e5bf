#pragma once
// The machine in a web page: the display on a canvas, time from the browser's clock, the mouse
// from pointer events (mouse, pen and touch). The program runs on the page's only thread, so
// every wait gives the browser its turn (Asyncify) and events arrive only then.
#include <cstdint>

#include "button_latch.h"
#include "letterbox.h"
#include "platform/host.h"
#include "web_frame.h"

class WebHost final : public HostMachine {
public:
  WebHost();
  void VideoModeChanged(std::uint8_t mode) override;
  std::int64_t Now_us() override;
  void WaitUntil(std::int64_t time_us) override;
  void RetraceStarted() override;
  void RetraceWaitBegins() override { waitingForRelease_ = false; }
  void MouseDriver(Registers& registers) override;
  void Delay(std::uint16_t milliseconds) override;

private:
  void Present();
  void TakePointerEvents();
  // Sleeps until time_us, showing the display at every retrace start on the way.
  void SleepPresenting(std::int64_t time_us);

  double start_ms_ = 0;
  bool graphics_ = false;
  WebFrame frame_;
  ButtonLatch buttons_;
  DriverPosition position_{320, 100};
  // Set while the last status call reported a button held and no retrace wait or delay has come
  // since: the program waits for the release, and its next status call sleeps until the next
  // retrace rather than keep the page from running.
  bool waitingForRelease_ = false;
};
