#pragma once
// The small picture a file manager shows for a set.
#include <cstdint>
#include <span>
#include <vector>

struct ThumbnailSize {
  std::uint32_t width, height;
  friend bool operator==(const ThumbnailSize&, const ThumbnailSize&) = default;
};

// The size of a width x height picture in a box of `box` x `box`: enlarged by the largest whole
// factor that fits, or reduced to fit with its proportions (no side below 1).
ThumbnailSize FitThumbnail(std::uint32_t width, std::uint32_t height, std::uint32_t box);

// Nearest-neighbour resampling, so that pixels stay crisp and indices are never blended.
std::vector<std::uint8_t> ResamplePixels(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                         std::uint32_t height, ThumbnailSize size);
