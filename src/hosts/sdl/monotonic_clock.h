#pragma once
// Microseconds since the program started, from a clock that never jumps.
#include <chrono>
#include <cstdint>

class MonotonicClock {
public:
  std::int64_t Now_us() const;
  // Sleeps (never spins) until Now_us() reads at least time_us.
  void SleepUntil(std::int64_t time_us) const;

private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
