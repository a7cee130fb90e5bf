#pragma once
// Ticks of the editor's animation (one per display refresh) as wall-clock time, and back.
#include <cstdint>
#include <span>
#include <vector>

// Rounded to the nearest millisecond.
std::uint64_t TicksToMilliseconds(std::uint64_t ticks);

// Delays in units of unit_us for frames that last the given ticks. Each delay is the rounded end
// time of its frame less the rounded end time of the one before, so the error of one rounding is
// carried into the next and the delays add up to the rounded total.
std::vector<std::uint16_t> FrameDelays(std::span<const std::uint32_t> ticks, std::uint32_t unit_us);
std::vector<std::uint16_t> GifDelays_cs(std::span<const std::uint32_t> ticks);
std::vector<std::uint16_t> ApngDelays_ms(std::span<const std::uint32_t> ticks);

// Browsers and most viewers show a GIF frame of less than 2 hundredths for 10 instead.
inline constexpr std::uint16_t ShortestGifDelay_cs = 2;
inline constexpr std::uint16_t ShortGifDelayShown_cs = 10;

struct KeptFrame {
  std::size_t index;  // into the frames given
  std::uint16_t delay_cs;
};
// Each frame shorter than ShortestGifDelay_cs gives its time to the frame after it, which is
// shown in its place; a short last frame gives its time to the one before, so that every frame
// still ends when a picture ends in the editor. A single frame stays as it is.
std::vector<KeptFrame> MergeShortFrames(std::span<const std::uint16_t> delays_cs);

// Tick counts (1 to 256, what a speed can say) for frames that last the given times: each frame
// ends on the tick nearest to its end time, so rounding errors do not add up. A frame cut to 256
// ticks or stretched to 1 starts the count afresh.
std::vector<std::uint32_t> TicksForDelays(std::span<const std::uint64_t> delays_us);

// The editor plays a whole chain at one speed, each picture for speed + 1 ticks. The speed whose
// turn (frames x (speed + 1) ticks) is nearest to the frames' total time, the faster of two
// equally near.
struct ChainSpeed {
  std::uint8_t speed = 0;
  std::uint64_t turn_us = 0;       // one turn at that speed
  std::uint64_t animation_us = 0;  // the frames' total
};
ChainSpeed NearestChainSpeed(std::span<const std::uint64_t> delays_us);
