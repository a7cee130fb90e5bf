#pragma once
// An animation made ready for pictures: read, cut, resized and with the frames chosen, within the
// limits of a set and of the work a file may ask for.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/animation_reader.h"
#include "sets/frame_shaping.h"

struct AnimationFrame {
  std::vector<std::uint8_t> rgba;  // red, green, blue, alpha per pixel, rows top first
  std::uint64_t delay_us = 0;
};

struct Animation {
  std::uint32_t width = 0;  // of every frame
  std::uint32_t height = 0;
  std::vector<AnimationFrame> frames;
};

struct FrameRange {
  std::size_t first = 0, last = 0;  // both included
};
// "A-B", frames counted from 0.
FrameRange ParseFrameRange(std::string_view text);

struct ImportChoices {
  ReadingChoices reading;
  SizeRequest size;
  std::optional<FrameRange> frames;
};

struct ImportLimits {
  std::uint32_t maxSide;      // of a picture
  std::size_t maxFrames;      // in one chain
  std::uint64_t maxDecoded;   // canvas pixels times frames decoded
};

// Warnings go to standard error as they come. A canvas or frame count beyond the limits is
// refused with the option that would build it, before the frames are decoded.
Animation ImportAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                          const ImportChoices& choices, const ImportLimits& limits);
