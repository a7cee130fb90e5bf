/*
 * Measures time from the object's creation; both methods share that origin, and SleepUntil returns
 * at once for a past time.
 */
#include "monotonic_clock.h"

#include <thread>

std::int64_t MonotonicClock::Now_us() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void MonotonicClock::SleepUntil(std::int64_t time_us) const {
  std::this_thread::sleep_until(start_ + std::chrono::microseconds(time_us));
}
