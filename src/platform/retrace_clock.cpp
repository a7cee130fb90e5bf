#include "retrace_clock.h"

#include "host.h"
#include "ports.h"

namespace {

enum class LastRead : std::uint8_t { None, Clear, Set };

LastRead lastRead = LastRead::None;
bool waitCompleted = true;          // so the next read is the first of a new wait
std::int64_t awaitedStart_us = 0;   // the retrace start that the last clear read waited for

// The start of the retrace in progress at time_us, or -1 between retraces. There is none before
// the first period has passed.
std::int64_t RetraceInProgress(std::int64_t time_us) {
  if (time_us < RefreshPeriod_us) return -1;
  const std::int64_t intoPeriod_us = time_us % RefreshPeriod_us;
  return intoPeriod_us < RetraceLength_us ? time_us - intoPeriod_us : -1;
}

}  // namespace

std::uint8_t ReadRetraceFlag() {
  HostMachine& host = Host();
  if (waitCompleted) {
    waitCompleted = false;
    host.RetraceWaitBegins();
  }
  const std::int64_t now_us = host.Now_us();
  std::int64_t start_us = RetraceInProgress(now_us);
  // A host that sleeps wakes a little after the start it slept for, often after the 64 us of the
  // retrace itself; the read after the sleep still sees that retrace, or the wait would never end.
  if (lastRead == LastRead::Clear && now_us >= awaitedStart_us &&
      now_us < awaitedStart_us + RefreshPeriod_us) {
    start_us = awaitedStart_us;
  }

  if (start_us < 0) {
    awaitedStart_us = NextRetraceStart(now_us);
    host.WaitUntil(awaitedStart_us);
    lastRead = LastRead::Clear;
    return 0;
  }
  if (lastRead == LastRead::Clear) {
    host.RetraceStarted();
    waitCompleted = true;
  } else if (lastRead == LastRead::Set) {
    host.WaitUntil(start_us + RetraceLength_us);
  }
  lastRead = LastRead::Set;
  return VerticalRetraceBit;
}

void ResetRetraceClock() {
  lastRead = LastRead::None;
  waitCompleted = true;
  awaitedStart_us = 0;
}
