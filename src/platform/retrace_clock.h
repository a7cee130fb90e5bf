#pragma once
// The vertical retrace as port 0x3DA shows it: 70.086 refreshes a second, each with a retrace about
// 64 us long at its start. Time is the host's clock in microseconds.
#include <cstdint>

inline constexpr std::int64_t RefreshPeriod_us = 14268;
inline constexpr std::int64_t RetraceLength_us = 64;

// Reads bit 3 of the input status port at the host's present time. So that the program's two
// polling loops (wait while set, then wait until set) never spin, a read that finds the flag clear
// moves the host on to the next retrace start, and a repeated read inside a retrace moves it to the
// retrace's end. A wait that begins at t therefore ends at the smallest multiple of the period
// greater than t.
std::uint8_t ReadRetraceFlag();
// The first retrace start after time_us.
constexpr std::int64_t NextRetraceStart(std::int64_t time_us) {
  return (time_us / RefreshPeriod_us + 1) * RefreshPeriod_us;
}
void ResetRetraceClock();
