#pragma once
// An off-screen surface for drawing tests, and the pixels it holds as a list.
#include <compare>
#include <cstdint>
#include <ostream>
#include <vector>

#include "screen/display.h"

struct Point {
  int x, y;
  friend auto operator<=>(const Point&, const Point&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << '(' << p.x << ", " << p.y << ')';
  }
};

struct TestSurface {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(SurfaceBytes, 0);

  Surface surface() { return Surface{bytes.data()}; }
  std::uint8_t& at(int x, int y) { return bytes[std::size_t(y * ScreenWidth + x)]; }

  // Every pixel that is not 0, row by row from the top.
  std::vector<Point> SetPixels() const {
    std::vector<Point> points;
    for (int i = 0; i < SurfaceBytes; ++i) {
      if (bytes[std::size_t(i)] != 0) points.push_back({i % ScreenWidth, i / ScreenWidth});
    }
    return points;
  }
};

// The points of the inclusive rectangle (x1, y1)..(x2, y2), row by row.
inline std::vector<Point> RectPoints(int x1, int y1, int x2, int y2) {
  std::vector<Point> points;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) points.push_back({x, y});
  }
  return points;
}
