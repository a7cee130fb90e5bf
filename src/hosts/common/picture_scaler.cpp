#include "picture_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Each of the four bytes on its own, two at a time: keep + weight is 256, so no byte's product
// reaches into the next.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t even = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8;
  const std::uint32_t odd = (a >> 8 & 0x00FF00FFu) * keep + (b >> 8 & 0x00FF00FFu) * weight;
  return (even & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

// Blend for whole rows, byte by byte in 16-bit arithmetic (a byte times at most 256 fits, and so
// does the sum, as keep + weight is 256), in blocks of fixed length that compilers turn into
// vector code at their usual optimisation levels. The same results as Blend.
void BlendRow(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
              std::size_t count, std::uint32_t weight) {
  const auto second = std::uint16_t(weight), first = std::uint16_t(256 - weight);
  constexpr std::size_t Block = 8;  // pixels
  std::size_t done = 0;
  // Copied through local blocks, which cannot overlap, so the compiler needs no checks.
  for (; done + Block <= count; done += Block) {
    std::uint8_t a[Block * 4], b[Block * 4], result[Block * 4];
    std::memcpy(a, upper + done, sizeof a);
    std::memcpy(b, lower + done, sizeof b);
    for (std::size_t i = 0; i < sizeof a; ++i) {
      const auto sum = std::uint16_t(std::uint16_t(a[i] * first) + std::uint16_t(b[i] * second));
      result[i] = std::uint8_t(sum >> 8);
    }
    std::memcpy(out + done, result, sizeof result);
  }
  for (; done < count; ++done) out[done] = Blend(upper[done], lower[done], weight);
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
  blendedColumns_.clear();
  for (std::size_t u = 0; u < columns_.size(); ++u)
    if (columns_[u].weight != 0) blendedColumns_.push_back(int(u));
  upper_.assign(std::size_t(std::max(output.width, 0)), 0);
  lower_.assign(upper_.size(), 0);
}

void PictureScaler::ScaleRow(const std::uint32_t* row, int firstColumn, int lastColumn,
                             std::vector<std::uint32_t>& line) const {
  // Most output pixels repeat one picture pixel; the few blended ones are mended after.
  for (auto u = std::size_t(firstColumn); u <= std::size_t(lastColumn); ++u)
    line[u] = row[columns_[u].first];
  const auto blended = std::lower_bound(blendedColumns_.begin(), blendedColumns_.end(), firstColumn);
  for (auto at = blended; at != blendedColumns_.end() && *at <= lastColumn; ++at) {
    const ScaleTap& tap = columns_[std::size_t(*at)];
    line[std::size_t(*at)] = Blend(row[tap.first], row[tap.second], tap.weight);
  }
}

PixelRect PictureScaler::Scale(PicturePixels picture, PixelRect changed, std::uint32_t* out,
                               int pitch_px) {
  const auto rowPixels = [picture](int y, int, int) {
    return picture.data() + std::ptrdiff_t(y) * PictureWidth_px;
  };
  return ScaleFrom(rowPixels, changed, out, pitch_px);
}

PixelRect PictureScaler::Scale(const DisplayMemory& display, const PixelColours& colours,
                               PixelRect changed, std::uint32_t* out, int pitch_px) {
  const auto rowPixels = [&](int y, int first, int last) {
    const std::uint8_t* row = display.data() + std::ptrdiff_t(y) * PictureWidth_px;
    for (int x = first; x <= last; ++x)
      lookedUp_[std::size_t(x)] = colours[row[x]];
    return lookedUp_.data();
  };
  return ScaleFrom(rowPixels, changed, out, pitch_px);
}

template <class RowPixels>
PixelRect PictureScaler::ScaleFrom(const RowPixels& rowPixels, PixelRect changed,
                                   std::uint32_t* out, int pitch_px) {
  if (changed.width <= 0 || changed.height <= 0) return {};
  const Span across = OutputSpan(columns_, changed.x, changed.x + changed.width - 1);
  const Span down = OutputSpan(rows_, changed.y, changed.y + changed.height - 1);
  if (across.last < across.first || down.last < down.first) return {};
  const int firstColumn = columns_[std::size_t(across.first)].first;
  const int lastColumn = columns_[std::size_t(across.last)].second;
  const auto scaleRow = [&](int sourceRow, std::vector<std::uint32_t>& line) {
    ScaleRow(rowPixels(sourceRow, firstColumn, lastColumn), across.first, across.last, line);
  };

  int upperRow = -1, lowerRow = -1;
  for (int v = down.first; v <= down.last; ++v) {
    const ScaleTap& tap = rows_[std::size_t(v)];
    if (tap.first != upperRow) {
      if (tap.first == lowerRow) {
        std::swap(upper_, lower_);
        lowerRow = -1;
      } else {
        scaleRow(tap.first, upper_);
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
      scaleRow(tap.second, lower_);
      lowerRow = tap.second;
    }
    const auto from = std::size_t(across.first);
    BlendRow(upper_.data() + from, lower_.data() + from, target + from,
             std::size_t(across.last - across.first + 1), tap.weight);
  }
  return {across.first, down.first, across.last - across.first + 1, down.last - down.first + 1};
}
