/*
 * Turns palette entries into ready-made window pixels and finds the rectangles in which two frames
 * differ. ChangedAreas works from coarse to fine: bands of changed rows, then runs of changed
 * columns within a band, then each run trimmed to its own rows. No state is kept between calls, so
 * the caller supplies both frames.
 */
#include "display_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Changes fewer pixels apart than this are sent together: a separate rectangle would cost more
// than the few unchanged pixels between them.
constexpr int JoinGap_px = 8;
// Sixteen areas are returned as they are; a seventeenth makes the result one bounding rectangle.
constexpr std::size_t MostAreas = 16;

const std::uint8_t* Row(const DisplayMemory& display, int y) {
  return display.data() + std::ptrdiff_t(y) * PictureWidth_px;
}

// Both left and right are included in the comparison, hence the + 1 in the length.
bool SpanDiffers(const DisplayMemory& before, const DisplayMemory& after, int y, int left,
                 int right) {
  return std::memcmp(Row(before, y) + left, Row(after, y) + left,
                     std::size_t(right - left + 1)) != 0;
}

PixelRect Bounds(const std::vector<PixelRect>& areas) {
  // The edges start inside out so that the first area sets all four. Right and bottom are the last
  // pixels included: areas at x 10 of width 5 and x 40 of width 2 give right 41 and a width of 32.
  int left = PictureWidth_px, top = PictureHeight_px, right = -1, bottom = -1;
  for (const PixelRect& area : areas) {
    left = std::min(left, area.x);
    top = std::min(top, area.y);
    right = std::max(right, area.x + area.width - 1);
    bottom = std::max(bottom, area.y + area.height - 1);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

PixelColours DacColours(const DacTable& dac, PixelLayout layout) {
  PixelColours colours{};
  for (std::size_t entry = 0; entry < colours.size(); ++entry) {
    const std::uint32_t red = WidenDacComponent(dac[entry * 3]);
    const std::uint32_t green = WidenDacComponent(dac[entry * 3 + 1]);
    const std::uint32_t blue = WidenDacComponent(dac[entry * 3 + 2]);
    // In the default layout, widened components 255, 128 and 0 give 0xFFFF8000.
    colours[entry] = layout.opaque | red << layout.redShift | green << layout.greenShift |
                     blue << layout.blueShift;
  }
  return colours;
}

std::vector<PixelRect> ChangedAreas(const DisplayMemory& before, const DisplayMemory& after) {
  const auto rowDiffers = [&](int y) {
    return SpanDiffers(before, after, y, 0, PictureWidth_px - 1);
  };
  std::vector<PixelRect> areas;
  int top = 0;
  for (;;) {
    // A band: changed rows, with gaps of fewer than JoinGap_px unchanged rows.
    while (top < PictureHeight_px && !rowDiffers(top)) ++top;
    if (top == PictureHeight_px) break;
    int bottom = top;
    // The distance is measured from the last changed row. With bottom at 10, a change in row 18
    // joins the band across 7 unchanged rows, while one in row 19 starts a new band.
    for (int y = top + 1; y < PictureHeight_px && y - bottom <= JoinGap_px; ++y)
      if (rowDiffers(y)) bottom = y;

    std::array<bool, PictureWidth_px> changed{};
    for (int y = top; y <= bottom; ++y) {
      const std::uint8_t* was = Row(before, y);
      const std::uint8_t* is = Row(after, y);
      // A column counts as changed if it differs in at least one row of the band.
      for (std::size_t x = 0; x < changed.size(); ++x) changed[x] = changed[x] || was[x] != is[x];
    }
    // Its columns split where JoinGap_px or more of them are unchanged, each part only as tall
    // as its own changes.
    int left = 0;
    for (;;) {
      while (left < PictureWidth_px && !changed[std::size_t(left)]) ++left;
      if (left == PictureWidth_px) break;
      int right = left;
      for (int x = left + 1; x < PictureWidth_px && x - right <= JoinGap_px; ++x)
        if (changed[std::size_t(x)]) right = x;
      // Column left differs somewhere in this band, so both trimming loops stop inside it without
      // a bounds test.
      int partTop = top, partBottom = bottom;
      while (!SpanDiffers(before, after, partTop, left, right)) ++partTop;
      while (!SpanDiffers(before, after, partBottom, left, right)) --partBottom;
      areas.push_back({left, partTop, right - left + 1, partBottom - partTop + 1});
      left = right + 1;
    }
    top = bottom + 1;
  }
  if (areas.size() > MostAreas) return {Bounds(areas)};
  return areas;
}
