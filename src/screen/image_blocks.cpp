#include "image_blocks.h"

#include <algorithm>
#include <cstring>

#include "primitives.h"

namespace {

// The part of a width x height block at (x, y) that lies on the surface, worked out once: the
// same for the three blits, so each drops the same source bytes at the left and the top.
struct ClippedBlock {
  int skippedColumns = 0;  // source bytes dropped at the start of every row
  int skippedRows = 0;
  int columns = 0;
  int rows = 0;
  int surfaceOffset = 0;  // byte of the first pixel drawn
  bool empty() const { return columns <= 0 || rows <= 0; }
};

ClippedBlock ClipBlock(int x, int y, int width, int height) {
  ClippedBlock clip;
  if (x > ScreenWidth - 1 || y > ScreenHeight - 1 || x + width <= 0 || y + height <= 0) {
    return clip;
  }
  clip.skippedColumns = std::max(-x, 0);
  clip.skippedRows = std::max(-y, 0);
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  clip.columns = std::min(width - clip.skippedColumns, ScreenWidth - left);
  clip.rows = std::min(height - clip.skippedRows, ScreenHeight - top);
  clip.surfaceOffset = top * ScreenWidth + left;
  return clip;
}

// Calls drawRow(destination, sourceOffset, count) for each row of the block that is on the surface;
// sourceOffset counts from the block's first pixel.
template <typename DrawRow>
void ForEachClippedRow(int x, int y, int width, int height, Surface surface, DrawRow drawRow) {
  const ClippedBlock clip = ClipBlock(x, y, width, height);
  if (clip.empty()) return;
  // Both skips are 0 or more.
  auto source = static_cast<std::size_t>(clip.skippedRows * width + clip.skippedColumns);
  std::uint8_t* destination = surface.pixels + clip.surfaceOffset;
  for (int row = 0; row < clip.rows; ++row, destination += ScreenWidth) {
    drawRow(destination, source, clip.columns);
    source += static_cast<std::size_t>(width);
  }
}

}  // namespace

void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              ImageBuffer buffer, Surface surface) {
  auto next = buffer.begin();
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      *next++ = GetPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), surface);
    }
  }
}

void PutImage(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
              ConstImageBuffer buffer, Surface surface) {
  ForEachClippedRow(x, y, width, height, surface,
                    [from = buffer.data()](std::uint8_t* to, std::size_t offset, int count) {
                      std::memcpy(to, from + offset, static_cast<std::size_t>(count));  // count > 0
                    });
}

void PutImageTransparent(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                         ConstImageBuffer buffer, std::uint8_t key, Surface surface) {
  ForEachClippedRow(x, y, width, height, surface,
                    [from = buffer.data(), key](std::uint8_t* to, std::size_t offset, int count) {
                      const std::uint8_t* row = from + offset;
                      for (int i = 0; i < count; ++i) {
                        if (row[i] != key) to[i] = row[i];
                      }
                    });
}

void DrawPixelBlock(std::int16_t x, std::int16_t y, std::span<const std::uint8_t> block) {
  if (block.size() < 2) return;
  const int width = block[0];
  const int height = block[1];
  const std::span<const std::uint8_t> pixels = block.subspan(2);
  // Past the pixels a block holds, its rows read as 0 and so leave the screen as it is.
  ForEachClippedRow(x, y, width, height, DisplaySurface(),
                    [pixels](std::uint8_t* to, std::size_t offset, int count) {
                      if (offset >= pixels.size()) return;
                      const std::size_t stored =
                          std::min(static_cast<std::size_t>(count), pixels.size() - offset);
                      const std::uint8_t* from = pixels.data() + offset;
                      for (std::size_t i = 0; i < stored; ++i) {
                        if (from[i] != 0) to[i] = from[i];
                      }
                    });
}
