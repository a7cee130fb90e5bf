#pragma once
// The small picture a file manager shows for a set.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pictures/set_file_format.h"

struct FirstPicture {
  std::uint16_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // as many as the record holds
};

// Bytes of a set's start that hold any first picture whole: the header, the record's header and
// the most pixels a record can hold. Nothing further is read for a thumbnail.
inline constexpr std::size_t FirstPictureBytes = QepHeaderBytes + QepRecordHeaderBytes + 0xFFFF;

// The first picture of the set that starts with these bytes. A start without one (a wrong magic,
// a count of 0, a first record cut off) is a ToolError naming `name` with the scan's reason; what
// comes after the first record is never looked at.
FirstPicture FirstPictureOf(std::span<const std::uint8_t> start, const std::string& name);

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
