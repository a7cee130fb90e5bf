/*
 * Converts between the editor's ticks and the time units of animation files. Going out, ticks
 * become GIF or APNG delays, and GIF frames too short to be shown properly can then be merged.
 * Coming in, delays become either ticks for each frame or one speed for the whole chain. The
 * conversions of single frames round running end times instead of durations, which keeps the
 * totals true.
 */
#include "sets/timing.h"

#include <algorithm>
#include <limits>

#include "platform/retrace_clock.h"

namespace {

constexpr auto Period_us = static_cast<std::uint64_t>(RefreshPeriod_us);

std::uint64_t RoundedDivision(std::uint64_t value, std::uint64_t divisor) {
  return (value + divisor / 2) / divisor;
}

}  // namespace

std::uint64_t TicksToMilliseconds(std::uint64_t ticks) {
  return RoundedDivision(ticks * Period_us, 1000);
}

std::vector<std::uint16_t> FrameDelays(std::span<const std::uint32_t> ticks,
                                       std::uint32_t unit_us) {
  std::vector<std::uint16_t> delays;
  delays.reserve(ticks.size());
  std::uint64_t end_us = 0;
  std::uint64_t end_units = 0;
  for (const std::uint32_t frame : ticks) {
    end_us += std::uint64_t{frame} * Period_us;
    const std::uint64_t rounded = RoundedDivision(end_us, unit_us);
    // Only the delay given out is added to end_units, so time cut off by the 16-bit limit passes
    // to the next frames. Ends at 70,000 and 70,010 units give 65,535 and 4,475.
    const std::uint64_t delay = std::min<std::uint64_t>(rounded - end_units, 0xFFFF);
    delays.push_back(static_cast<std::uint16_t>(delay));
    end_units += delay;
  }
  return delays;
}

std::vector<std::uint16_t> GifDelays_cs(std::span<const std::uint32_t> ticks) {
  return FrameDelays(ticks, 10000);
}

std::vector<std::uint16_t> ApngDelays_ms(std::span<const std::uint32_t> ticks) {
  return FrameDelays(ticks, 1000);
}

// Delays of 1, 1, 1, 5 keep frame 1 for 2 and frame 3 for 6.
std::vector<KeptFrame> MergeShortFrames(std::span<const std::uint16_t> delays_cs) {
  std::vector<KeptFrame> kept;
  unsigned carried = 0;
  for (std::size_t i = 0; i < delays_cs.size(); ++i) {
    const unsigned delay = carried + delays_cs[i];
    const bool last = i + 1 == delays_cs.size();
    if (delay < ShortestGifDelay_cs && !(last && kept.empty())) {
      carried = delay;
      continue;
    }
    kept.push_back({i, static_cast<std::uint16_t>(std::min(delay, 0xFFFFu))});
    carried = 0;
  }
  // Time is left over only when the last frame was dropped, and that frame is dropped only if
  // another was kept, so kept.back() exists.
  if (carried > 0) {
    kept.back().delay_cs =
        static_cast<std::uint16_t>(std::min(kept.back().delay_cs + carried, 0xFFFFu));
  }
  return kept;
}

std::vector<std::uint32_t> TicksForDelays(std::span<const std::uint64_t> delays_us) {
  std::vector<std::uint32_t> ticks;
  ticks.reserve(delays_us.size());
  std::uint64_t end_us = 0;
  std::uint64_t end_ticks = 0;
  for (const std::uint64_t delay : delays_us) {
    end_us = std::min(end_us + delay, std::numeric_limits<std::uint64_t>::max() / 2);
    // Frames of 1.4 ticks end at 1.4, 2.8 and 4.2, which round to 1, 3 and 4 and give 1, 2 and 1
    // ticks.
    const std::uint64_t target = RoundedDivision(end_us, Period_us);
    const std::uint64_t wanted = target > end_ticks ? target - end_ticks : 0;
    const auto frame = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(wanted, 1, 256));
    ticks.push_back(frame);
    end_ticks += frame;
    // What a speed cannot say is no rounding error: the frames after it do not make up for it.
    if (frame != wanted) end_us = end_ticks * Period_us;
  }
  return ticks;
}

ChainSpeed NearestChainSpeed(std::span<const std::uint64_t> delays_us) {
  ChainSpeed best;
  for (const std::uint64_t delay : delays_us) {
    best.animation_us = std::min(best.animation_us + delay, std::uint64_t{1} << 62);
  }
  const std::uint64_t frames = delays_us.size();
  std::uint64_t bestError = UINT64_MAX;
  for (unsigned speed = 0; speed <= 255; ++speed) {
    const std::uint64_t turn = frames * (speed + 1) * Period_us;
    const std::uint64_t error =
        turn > best.animation_us ? turn - best.animation_us : best.animation_us - turn;
    // The strict comparison keeps the lower speed on a tie: for 4 frames lasting 10 ticks, turns
    // of 8 and 12 are equally near, and speed 1 wins. Without frames speed 0 stays.
    if (error < bestError) {
      bestError = error;
      best.speed = static_cast<std::uint8_t>(speed);
      best.turn_us = turn;
    }
  }
  return best;
}
