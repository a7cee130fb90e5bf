/*
 * Works out a thumbnail's size and picks its pixels by whole-number arithmetic.
 */
#include "sets/thumbnail.h"

#include <algorithm>

// At least one side must be above 0, as the longer one is the divisor. In a box of 128, 40 x 30
// grows by 3 to 120 x 90, and 200 x 50 shrinks to 128 x 32.
ThumbnailSize FitThumbnail(std::uint32_t width, std::uint32_t height, std::uint32_t box) {
  const std::uint32_t side = std::max(width, height);
  if (side <= box) {
    const std::uint32_t factor = box / side;
    return {width * factor, height * factor};
  }
  const auto fit = [&](std::uint32_t length) {
    const auto fitted = static_cast<std::uint32_t>(std::uint64_t{length} * box / side);
    return std::max<std::uint32_t>(1, fitted);
  };
  return {fit(width), fit(height)};
}

std::vector<std::uint8_t> ResamplePixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                         std::uint32_t height, ThumbnailSize size) {
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{size.width} * size.height);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    // Both quotients are below the picture's sides, which fit in 32 bits.
    const auto row = static_cast<std::uint32_t>(std::uint64_t{y} * height / size.height);
    for (std::uint32_t x = 0; x < size.width; ++x) {
      // Rounds down: 3 columns widened to 6 are read as 0, 0, 1, 1, 2, 2.
      const auto column = static_cast<std::uint32_t>(std::uint64_t{x} * width / size.width);
      out.push_back(pixels[std::size_t{row} * width + column]);
    }
  }
  return out;
}
