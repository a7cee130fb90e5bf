#include "sets/thumbnail.h"

#include <algorithm>

#include "cli/tool_error.h"
#include "sets/set_scan.h"

namespace {

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

}  // namespace

FirstPicture FirstPictureOf(std::span<const std::uint8_t> start, const std::string& name) {
  // The scan of a set of one picture judges the first record alone, whatever the count.
  std::vector<std::uint8_t> one(start.begin(), start.end());
  if (one.size() >= QepHeaderBytes && Word(one, QepCountOffset) != 0) {
    one[QepCountOffset] = 1;
    one[QepCountOffset + 1] = 0;
  }
  for (const SetProblem& problem : ScanSetFile(one).problems) {
    if (problem.stopsLoading) throw ToolError{name + ": " + problem.message};
  }
  FirstPicture picture;
  picture.width = Word(one, QepHeaderBytes);
  picture.height = Word(one, QepHeaderBytes + 2);
  const auto pixels = std::span(one).subspan(QepHeaderBytes + QepRecordHeaderBytes,
                                             QepPixelCount(picture.width, picture.height));
  picture.pixels.assign(pixels.begin(), pixels.end());
  return picture;
}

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
      const auto column = static_cast<std::uint32_t>(std::uint64_t{x} * width / size.width);
      out.push_back(pixels[std::size_t{row} * width + column]);
    }
  }
  return out;
}
