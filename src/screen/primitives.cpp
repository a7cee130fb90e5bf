#include "primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int LastColumn = ScreenWidth - 1;
constexpr int LastRow = ScreenHeight - 1;

bool OnSurface(int x, int y) { return x >= 0 && x <= LastColumn && y >= 0 && y <= LastRow; }

// Columns left..right of row y, all three already on the surface.
void FillRun(int y, int left, int right, std::uint8_t colour, Surface surface) {
  std::memset(surface.pixels + y * ScreenWidth + left, colour,
              static_cast<std::size_t>(right - left + 1));
}

// The two lines that need no fixed point; the ends may come in either order.
void RowLine(int y, int xa, int xb, std::uint8_t colour, Surface surface) {
  if (y < 0 || y > LastRow) return;
  const int left = std::min(xa, xb);
  const int right = std::max(xa, xb);
  if (left > LastColumn || right < 0) return;
  FillRun(y, std::max(left, 0), std::min(right, LastColumn), colour, surface);
}

void ColumnLine(int x, int ya, int yb, std::uint8_t colour, Surface surface) {
  if (x < 0 || x > LastColumn) return;
  const int top = std::min(ya, yb);
  const int bottom = std::max(ya, yb);
  if (top > LastRow || bottom < 0) return;
  std::uint8_t* pixel = surface.pixels + std::max(top, 0) * ScreenWidth + x;
  for (int y = std::max(top, 0); y <= std::min(bottom, LastRow); ++y, pixel += ScreenWidth) {
    *pixel = colour;
  }
}

// The minor coordinate of a 16.16 position: rounded to the nearest, a half toward the larger.
int RoundFixed(std::int32_t position) { return (position >> 16) + ((position >> 15) & 1); }

}  // namespace

void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour, Surface surface) {
  if (OnSurface(x, y)) surface.pixels[y * ScreenWidth + x] = colour;
}

std::uint8_t GetPixel(std::int16_t x, std::int16_t y, Surface surface) {
  // Off the surface nothing is read; such points come back as colour 0, which is also what
  // GetImage stores for them.
  return OnSurface(x, y) ? surface.pixels[y * ScreenWidth + x] : 0;
}

void HorizontalLine(std::int16_t y, std::int16_t x1, std::int16_t x2, std::uint8_t colour,
                    Surface surface) {
  if (y < 0 || y > LastRow || x2 < x1) return;
  if (x2 < 0 || x1 > LastColumn) return;
  FillRun(y, std::max<int>(x1, 0), std::min<int>(x2, LastColumn), colour, surface);
}

void VerticalLine(std::int16_t x, std::int16_t y1, std::int16_t y2, std::uint8_t colour,
                  Surface surface) {
  for (int y = y1; y <= y2; ++y) PutPixel(x, static_cast<std::int16_t>(y), colour, surface);
}

void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::uint8_t colour, Surface surface) {
  if (y1 == y2) return RowLine(y1, x1, x2, colour, surface);
  if (x1 == x2) return ColumnLine(x1, y1, y2, colour, surface);

  // Differences are taken in full width, so lines whose ends lie more than 32,767 apart are
  // still drawn along their true course.
  const bool yMajor = std::abs(y2 - y1) > std::abs(x2 - x1);
  int major1 = yMajor ? y1 : x1, minor1 = yMajor ? x1 : y1;
  int major2 = yMajor ? y2 : x2, minor2 = yMajor ? x2 : y2;
  if (major1 > major2) {
    std::swap(major1, major2);
    std::swap(minor1, minor2);
  }
  const int farEdge = yMajor ? LastRow : LastColumn;
  // One step along each axis in bytes of the surface.
  const int majorStride = yMajor ? ScreenWidth : 1;
  const int minorStride = yMajor ? 1 : ScreenWidth;

  std::int32_t position = minor1 * 65536;
  const auto step = static_cast<std::int32_t>(
      (std::int64_t{minor2} * 65536 - std::int64_t{minor1} * 65536) / (major2 - major1));

  // Past the far edge no later pixel can be inside.
  if (major1 > farEdge) return;
  const int lastMajor = std::min(major2, farEdge);

  int minor = RoundFixed(position);
  // The offset of pixel (major, minor) even while it lies off the surface; it is used only inside.
  long offset = yMajor ? long{major1} * ScreenWidth + minor : long{minor} * ScreenWidth + major1;
  for (int major = major1;; ++major) {
    if (yMajor ? OnSurface(minor, major) : OnSurface(major, minor)) surface.pixels[offset] = colour;
    if (major == lastMajor) break;
    position += step;
    const int next = RoundFixed(position);
    offset += majorStride;
    if (next > minor) offset += minorStride;
    if (next < minor) offset -= minorStride;
    minor = next;
  }
}

void DrawRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::uint8_t colour, Surface surface) {
  DrawLine(x1, y1, x2, y1, colour, surface);
  DrawLine(x2, y1, x2, y2, colour, surface);
  DrawLine(x2, y2, x1, y2, colour, surface);
  DrawLine(x1, y2, x1, y1, colour, surface);
}

void FillBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             std::uint8_t colour, Surface surface) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left > LastColumn || right < 0 || top > LastRow || bottom < 0) return;
  const int clippedLeft = std::max(left, 0), clippedRight = std::min(right, LastColumn);
  const int clippedTop = std::max(top, 0), clippedBottom = std::min(bottom, LastRow);
  if (clippedLeft == 0 && clippedRight == LastColumn) {
    // Full rows lie back to back: one fill covers them all.
    std::memset(surface.pixels + clippedTop * ScreenWidth, colour,
                static_cast<std::size_t>((clippedBottom - clippedTop + 1) * ScreenWidth));
    return;
  }
  for (int y = clippedTop; y <= clippedBottom; ++y) {
    FillRun(y, clippedLeft, clippedRight, colour, surface);
  }
}
