/*
 * Reads the crop, size and resampling options and does the matching work on RGBA pixels. The
 * parsers accept a text only as a whole and throw UsageError for anything else. ShapedSides turns
 * a request into target sides, ResamplerFor judges from the pixels which method suits them, and
 * ResizeRgba runs the method: PixelSteps copies whole pixels, AreaAverage blends them. Nothing is
 * kept between calls. The pixel functions rely on a buffer of four bytes per pixel that matches
 * the sides passed with it.
 */
#include "sets/frame_shaping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_set>

#include "cli/tool_error.h"

namespace {

// Yields nothing unless the whole text is a decimal number that fits 32 bits: an empty text, "+5",
// "12a" and "4294967296" all fail.
std::optional<std::uint32_t> Number(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return {};
  return value;
}

// One source position and its share of a target position; the shares of one target add up to about
// 1.
struct Tap {
  std::uint32_t from;
  double weight;
};

// For each target position along one side, the source positions it covers and by how much.
std::vector<std::vector<Tap>> AreaTaps(std::uint32_t from, std::uint32_t to) {
  std::vector<std::vector<Tap>> taps(to);
  // Source positions per target position. From 3 to 2 the step is 1.5: target 0 takes source 0
  // with weight 1 / 1.5 = 0.667 and source 1 with 0.5 / 1.5 = 0.333. When enlarging, the step is
  // below 1 and a target may lie inside a single source.
  const double step = double(from) / to;
  for (std::uint32_t i = 0; i < to; ++i) {
    const double start = i * step;
    const double end = (i + 1) * step;
    // The test against from keeps a rounded-up end from reaching past the last source position.
    for (auto j = static_cast<std::uint32_t>(start); j < from && j < end; ++j) {
      const double overlap = std::min<double>(j + 1, end) - std::max<double>(j, start);
      // Slivers that come only from floating-point rounding are left out.
      if (overlap > 1e-9) taps[i].push_back({j, overlap / step});
    }
  }
  return taps;
}

std::vector<std::uint8_t> AreaAverage(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                      std::uint32_t height, std::uint32_t toWidth,
                                      std::uint32_t toHeight) {
  // In premultiplied alpha, so that transparent pixels give no colour to their neighbours.
  const auto across = AreaTaps(width, toWidth);
  const auto down = AreaTaps(height, toHeight);
  // The work is split into two passes, first across and then down. This buffer between them has
  // the new width but still the old height.
  std::vector<double> rows(std::size_t{toWidth} * height * 4, 0.0);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < toWidth; ++x) {
      double* to = &rows[(std::size_t{y} * toWidth + x) * 4];
      for (const Tap& tap : across[x]) {
        const std::uint8_t* from = &rgba[(std::size_t{y} * width + tap.from) * 4];
        // Alpha runs from 0 to 1 in the sums, and colours are added already multiplied by it.
        const double alpha = from[3] / 255.0 * tap.weight;
        for (int c = 0; c < 3; ++c) to[c] += from[c] * alpha;
        to[3] += alpha;
      }
    }
  }
  std::vector<std::uint8_t> out(std::size_t{toWidth} * toHeight * 4);
  for (std::uint32_t y = 0; y < toHeight; ++y) {
    for (std::uint32_t x = 0; x < toWidth; ++x) {
      double sum[4] = {};
      for (const Tap& tap : down[y]) {
        const double* from = &rows[(std::size_t{tap.from} * toWidth + x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += from[c] * tap.weight;
      }
      std::uint8_t* to = &out[(std::size_t{y} * toWidth + x) * 4];
      to[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[3], 0.0, 1.0) * 255));
      for (int c = 0; c < 3; ++c) {
        // Dividing by the summed alpha undoes the premultiplication. A red of 200 averaged equally
        // with a transparent pixel sums to 100 at alpha 0.5, so it stays 200 and only alpha drops,
        // to 128. With no alpha at all the colour is 0, which avoids dividing by zero.
        to[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(std::clamp(sum[c] / sum[3], 0.0,
                                                                              255.0)))
                           : 0;
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> PixelSteps(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t toWidth,
                                     std::uint32_t toHeight) {
  std::vector<std::uint8_t> out(std::size_t{toWidth} * toHeight * 4);
  for (std::uint32_t y = 0; y < toHeight; ++y) {
    // Takes the source row under the centre of the target row. From 4 rows to 2 this picks rows 1
    // and 3; from 2 to 4 it picks 0, 0, 1, 1. As 2y + 1 is below 2 * toHeight, the result stays
    // below height.
    const auto fromY = static_cast<std::uint32_t>((std::uint64_t{y} * 2 + 1) * height / (2 * toHeight));
    for (std::uint32_t x = 0; x < toWidth; ++x) {
      const auto fromX =
          static_cast<std::uint32_t>((std::uint64_t{x} * 2 + 1) * width / (2 * toWidth));
      std::copy_n(&rgba[(std::size_t{fromY} * width + fromX) * 4], 4,
                  &out[(std::size_t{y} * toWidth + x) * 4]);
    }
  }
  return out;
}

}  // namespace

CropArea ParseCrop(std::string_view text) {
  const std::size_t times = text.find('x');
  const std::size_t plus = text.find('+');
  const std::size_t second = plus == std::string_view::npos ? plus : text.find('+', plus + 1);
  // The x must come before the first plus, or the length of the height's text would wrap around.
  if (times != std::string_view::npos && second != std::string_view::npos && times < plus) {
    const auto w = Number(text.substr(0, times));
    const auto h = Number(text.substr(times + 1, plus - times - 1));
    const auto x = Number(text.substr(plus + 1, second - plus - 1));
    const auto y = Number(text.substr(second + 1));
    // Offsets may be 0 but sides may not. Whether the area lies inside the picture isn't known
    // here.
    if (w && h && x && y && *w > 0 && *h > 0) return {*w, *h, *x, *y};
  }
  throw UsageError("--crop needs WIDTHxHEIGHT+X+Y, such as 200x100+10+0, not \"" +
                   std::string(text) + "\"");
}

std::pair<std::uint32_t, std::uint32_t> ParseSides(std::string_view text,
                                                    std::string_view option) {
  const std::size_t times = text.find('x');
  if (times != std::string_view::npos) {
    const auto w = Number(text.substr(0, times));
    // A second x ends up in this part and makes it fail, so "1x2x3" is refused.
    const auto h = Number(text.substr(times + 1));
    if (w && h && *w > 0 && *h > 0) return {*w, *h};
  }
  throw UsageError(std::string(option) + " needs WIDTHxHEIGHT, such as 138x85, not \"" +
                   std::string(text) + "\"");
}

double ParseScale(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as !(value > 0) so that NaN, which from_chars can read from "nan", is refused as well.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
      value > 255) {
    throw UsageError("--scale needs a factor above 0 and at most 255, such as 0.5 or 2, not \"" +
                     std::string(text) + "\"");
  }
  return value;
}

Resampler ParseResampler(std::string_view text) {
  if (text == "pixel") return Resampler::Pixel;
  if (text == "area") return Resampler::Area;
  throw UsageError("--resample needs pixel or area, not \"" + std::string(text) + "\"");
}

std::pair<std::uint32_t, std::uint32_t> ShapedSides(std::uint32_t width, std::uint32_t height,
                                                    const SizeRequest& request) {
  double factor = 1;
  if (request.fit) {
    // The smaller factor keeps the proportions and both bounds: 320x200 into 160x120 gives
    // min(0.5, 0.6) and so 160x100. It may also enlarge, and fit takes precedence over scale.
    factor = std::min(double(request.fit->first) / width, double(request.fit->second) / height);
  } else if (request.scale) {
    factor = *request.scale;
  } else {
    return {width, height};
  }
  const auto side = [&](std::uint32_t s) {
    // Rounds to nearest but never below 1, so a 300x1 picture at 0.25 becomes 75x1. The upper
    // clamp keeps the conversion to 32 bits defined.
    return static_cast<std::uint32_t>(std::clamp(std::floor(s * factor + 0.5), 1.0, 4294967295.0));
  };
  std::pair<std::uint32_t, std::uint32_t> sides{side(width), side(height)};
  // Rounding must not push a fitted side past its bound.
  if (request.fit) {
    sides.first = std::min(sides.first, request.fit->first);
    sides.second = std::min(sides.second, request.fit->second);
  }
  return sides;
}

// Pixel is chosen only without partial transparency, with at most 256 opaque colours and with at
// least half of the horizontal neighbours equal.
Resampler ResamplerFor(std::span<const std::uint8_t> rgba, std::uint32_t width,
                       std::uint32_t height) {
  std::unordered_set<std::uint32_t> colours;
  std::size_t sameAsNext = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgba[(std::size_t{y} * width + x) * 4];
      if (p[3] != 0 && p[3] != 255) return Resampler::Area;
      // The set stops growing at 257 colours, which is enough to know that the limit was passed.
      if (p[3] == 255 && colours.size() <= 256) colours.insert(PackedRgb(p[0], p[1], p[2]));
      if (x + 1 < width && std::equal(p, p + 4, p + 4)) ++sameAsNext;
    }
  }
  // Width must be at least 1. In a row of 4 pixels there are 3 pairs, so 2 equal ones suffice and
  // 1 doesn't; a single column has no pairs and passes.
  const std::size_t pairs = std::size_t{width - 1} * height;
  return colours.size() <= 256 && sameAsNext * 2 >= pairs ? Resampler::Pixel : Resampler::Area;
}

std::vector<std::uint8_t> CropRgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                   const CropArea& area) {
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{area.width} * area.height * 4);
  for (std::uint32_t y = 0; y < area.height; ++y) {
    // The area must lie within the picture, because the row is taken by offset alone.
    const auto row = rgba.begin() +
                     static_cast<std::ptrdiff_t>(((std::size_t{area.y} + y) * width + area.x) * 4);
    out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(area.width) * 4);
  }
  return out;
}

std::vector<std::uint8_t> ResizeRgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t toWidth,
                                     std::uint32_t toHeight, Resampler resampler) {
  // Equal sides return a plain copy, whichever resampler was asked for.
  if (toWidth == width && toHeight == height) return {rgba.begin(), rgba.end()};
  return resampler == Resampler::Pixel ? PixelSteps(rgba, width, height, toWidth, toHeight)
                                       : AreaAverage(rgba, width, height, toWidth, toHeight);
}
