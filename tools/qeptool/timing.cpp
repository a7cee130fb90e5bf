/*
 * Turns animation ticks into milliseconds and GIF delays, rounding to the nearest unit.
 */
#include "timing.h"

#include "platform/retrace_clock.h"

namespace {

// Adding half the divisor rounds halves up: 1,500 / 1,000 gives 2.
std::uint64_t RoundedDivision(std::uint64_t value, std::uint64_t divisor) {
  return (value + divisor / 2) / divisor;
}

}  // namespace

std::uint64_t TicksToMilliseconds(std::uint64_t ticks) {
  return RoundedDivision(ticks * RefreshPeriod_us, 1000);
}

std::vector<std::uint16_t> GifDelays_cs(std::span<const std::uint32_t> ticks) {
  std::vector<std::uint16_t> delays;
  delays.reserve(ticks.size());
  std::uint64_t end_us = 0;
  std::uint64_t end_cs = 0;
  for (const std::uint32_t frame : ticks) {
    end_us += std::uint64_t{frame} * RefreshPeriod_us;
    const std::uint64_t rounded = RoundedDivision(end_us, 10000);
    // Frame ends at 14,000, 28,000 and 42,000 us round to 1, 3 and 4, giving delays of 1, 2 and 1.
    delays.push_back(static_cast<std::uint16_t>(rounded - end_cs));
    end_cs = rounded;
  }
  return delays;
}
