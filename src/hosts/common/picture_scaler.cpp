#include "picture_scaler.h"

#include <algorithm>

namespace {

std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8;
  const std::uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8;
  return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

// The output pixels whose taps reach into source pixels first..last; the taps never decrease.
struct Span {
  int first, last;  // last < first: none
};
Span OutputSpan(const std::vector<ScaleTap>& taps, int first, int last) {
  Span span{0, -1};
  std::size_t index = 0;
  while (index < taps.size() && taps[index].second < first) ++index;
  span.first = static_cast<int>(index);
  while (index < taps.size() && taps[index].first <= last) ++index;
  span.last = static_cast<int>(index) - 1;
  return span;
}

}  // namespace

std::vector<ScaleTap> ScaleTaps(int sourceLength, int factor, int outputLength) {
  std::vector<ScaleTap> taps(std::size_t(std::max(outputLength, 0)));
  const std::int64_t enlarged = std::int64_t(sourceLength) * factor;
  const std::int64_t twiceOutput = 2 * std::int64_t(outputLength);
  for (int u = 0; u < outputLength; ++u) {
    // The sampling point of output pixel u in enlarged pixels, minus half a pixel to reach
    // the centre convention of linear filtering, as a fraction of twiceOutput.
    const std::int64_t position = (2 * std::int64_t(u) + 1) * enlarged - outputLength;
    std::int64_t texel = 0, fraction = 0;
    if (position > 0) {
      texel = position / twiceOutput;
      fraction = position % twiceOutput;
    }
    const std::int64_t next = std::min(texel + 1, enlarged - 1);
    const auto first = std::uint16_t(texel / factor), second = std::uint16_t(next / factor);
    const auto weight = std::uint16_t((fraction * 256 + twiceOutput / 2) / twiceOutput);
    // A tap names two pixels only when it blends them.
    if (first == second || weight == 0)
      taps[std::size_t(u)] = {first, first, 0};
    else if (weight == 256)
      taps[std::size_t(u)] = {second, second, 0};
    else
      taps[std::size_t(u)] = {first, second, weight};
  }
  return taps;
}

void PictureScaler::SetOutput(PixelSize output) {
  const PixelSize factors = UpscaleFactors({0, 0, output.width, output.height});
  output_ = output;
  columns_ = ScaleTaps(PictureWidth_px, factors.width, output.width);
  rows_ = ScaleTaps(PictureHeight_px, factors.height, output.height);
  upper_.assign(std::size_t(std::max(output.width, 0)), 0);
  lower_.assign(upper_.size(), 0);
}

void PictureScaler::ScaleRow(PicturePixels picture, int sourceRow, int firstColumn,
                             int lastColumn, std::vector<std::uint32_t>& line) const {
  const std::uint32_t* row = picture.data() + sourceRow * PictureWidth_px;
  for (int u = firstColumn; u <= lastColumn; ++u) {
    const ScaleTap& tap = columns_[std::size_t(u)];
    line[std::size_t(u)] =
        tap.weight == 0 ? row[tap.first] : Blend(row[tap.first], row[tap.second], tap.weight);
  }
}

PixelRect PictureScaler::Scale(PicturePixels picture, PixelRect changed, std::uint32_t* out,
                               int pitch_px) {
  if (changed.width <= 0 || changed.height <= 0) return {};
  const Span across = OutputSpan(columns_, changed.x, changed.x + changed.width - 1);
  const Span down = OutputSpan(rows_, changed.y, changed.y + changed.height - 1);
  if (across.last < across.first || down.last < down.first) return {};

  int upperRow = -1, lowerRow = -1;
  for (int v = down.first; v <= down.last; ++v) {
    const ScaleTap& tap = rows_[std::size_t(v)];
    if (tap.first != upperRow) {
      if (tap.first == lowerRow) {
        std::swap(upper_, lower_);
        lowerRow = -1;
      } else {
        ScaleRow(picture, tap.first, across.first, across.last, upper_);
      }
      upperRow = tap.first;
    }
    std::uint32_t* target = out + std::ptrdiff_t(v) * pitch_px;
    if (tap.weight == 0) {
      std::copy(upper_.begin() + across.first, upper_.begin() + across.last + 1,
                target + across.first);
      continue;
    }
    if (tap.second != lowerRow) {
      ScaleRow(picture, tap.second, across.first, across.last, lower_);
      lowerRow = tap.second;
    }
    for (int u = across.first; u <= across.last; ++u)
      target[u] = Blend(upper_[std::size_t(u)], lower_[std::size_t(u)], tap.weight);
  }
  return {across.first, down.first, across.last - across.first + 1, down.last - down.first + 1};
}
