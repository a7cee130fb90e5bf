#pragma once
// Ticks of the editor's animation (one per display refresh) as wall-clock time.
#include <cstdint>
#include <span>
#include <vector>

// Rounded to the nearest millisecond.
std::uint64_t TicksToMilliseconds(std::uint64_t ticks);

// GIF frame delays in hundredths of a second for frames that last the given ticks. Each delay is
// the rounded end time of its frame less the rounded end time of the one before, so the error of
// one rounding is carried into the next and the delays add up to the rounded total.
std::vector<std::uint16_t> GifDelays_cs(std::span<const std::uint32_t> ticks);
