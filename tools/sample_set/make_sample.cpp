// Draws the sample picture set and its palette: a bouncing ball, a spinning bar that winds up once
// and then turns forever, a walking figure, a still tree, a banner wider than the stage and an
// empty picture. Only integer arithmetic, so every machine writes the same bytes.
//
// Usage: qep-make-sample OUTPUT_FOLDER   (writes sample.qep and sample.col there)
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/set_codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Palette -------------------------------------------------------------------------------
// 0 black (transparent in pictures); 1..7 the interface greys, blues and white, so the editor's
// colours match exactly; 16..239 eight ramps of 28 shades, dark to light; 240..255 greys.
enum Hue : std::uint8_t { Red, Orange, Yellow, Green, Teal, Blue, Violet, Skin };
constexpr int RampStart = 16;
constexpr int RampLength = 28;
constexpr std::array<std::array<int, 3>, 8> HueColours = {{
    {63, 8, 6}, {63, 34, 4}, {63, 58, 8}, {10, 50, 12},
    {4, 46, 44}, {10, 22, 63}, {42, 14, 60}, {58, 40, 28},
}};

constexpr std::uint8_t Shade(Hue hue, int shade) {  // shade 0..27
  return static_cast<std::uint8_t>(RampStart + hue * RampLength + shade);
}
constexpr std::uint8_t Grey(int level) {  // level 0..15
  return static_cast<std::uint8_t>(240 + level);
}

Bytes MakePalette() {
  Bytes palette(768, 0);
  auto set = [&](int index, int r, int g, int b) {  // index 0..255
    const auto at = static_cast<std::size_t>(index) * 3;
    palette[at] = static_cast<std::uint8_t>(r);
    palette[at + 1] = static_cast<std::uint8_t>(g);
    palette[at + 2] = static_cast<std::uint8_t>(b);
  };
  set(1, 18, 18, 18);
  set(2, 38, 38, 38);
  set(3, 25, 25, 25);
  set(4, 31, 31, 31);
  set(5, 0, 27, 45);
  set(6, 63, 63, 63);
  set(7, 0, 0, 31);
  for (int hue = 0; hue < 8; ++hue) {
    const auto& c = HueColours[static_cast<std::size_t>(hue)];
    for (int s = 0; s < RampLength; ++s) {
      // The first 20 shades rise from near black to the full colour, the rest fade toward white.
      std::array<int, 3> v{};
      for (std::size_t k = 0; k < 3; ++k) {
        v[k] = s < 20 ? c[k] * (s + 2) / 21 : c[k] + (63 - c[k]) * (s - 19) / 10;
      }
      set(RampStart + hue * RampLength + s, v[0], v[1], v[2]);
    }
  }
  for (int level = 0; level < 16; ++level) {
    const int v = 4 + level * 59 / 15;
    set(Grey(level), v, v, v);
  }
  return palette;
}

// ---- Drawing -------------------------------------------------------------------------------
struct Canvas {
  int width, height;
  Bytes pixels;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}

  void Put(int x, int y, std::uint8_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) {
      pixels[static_cast<std::size_t>(y * width + x)] = colour;
    }
  }
  void Rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Put(x, y, colour);
  }
  // An ellipse with radii rx, ry around (cx, cy); the edge runs half a pixel outside the radii so
  // that round shapes have no one-pixel tips.
  void Ellipse(int cx, int cy, int rx, int ry, std::uint8_t colour) {
    const long long ax = 2LL * rx + 1, ay = 2LL * ry + 1;
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        const long long dx = 2LL * (x - cx), dy = 2LL * (y - cy);
        if (dx * dx * ay * ay + dy * dy * ax * ax <= ax * ax * ay * ay) Put(x, y, colour);
      }
  }
  void Disc(int cx, int cy, int r, std::uint8_t colour) { Ellipse(cx, cy, r, r, colour); }
  // A stroke of the given half width from (x1, y1) to (x2, y2), with round ends.
  void Stroke(int x1, int y1, int x2, int y2, int halfWidth, std::uint8_t colour) {
    const long long vx = x2 - x1, vy = y2 - y1, length2 = vx * vx + vy * vy;
    for (int y = std::min(y1, y2) - halfWidth; y <= std::max(y1, y2) + halfWidth; ++y)
      for (int x = std::min(x1, x2) - halfWidth; x <= std::max(x1, x2) + halfWidth; ++x) {
        const long long px = x - x1, py = y - y1;
        long long t = length2 == 0 ? 0 : px * vx + py * vy;  // projection, scaled by length2
        t = std::max(0LL, std::min(t, length2));
        // Twice the distance to the nearest point of the segment, scaled by length2, against
        // twice the half width plus one: the same half-pixel margin as the ellipse.
        const long long scale = std::max(length2, 1LL);
        const long long ex = 2 * (px * scale - t * vx), ey = 2 * (py * scale - t * vy);
        const long long reach = (2LL * halfWidth + 1) * scale;
        if (ex * ex + ey * ey <= reach * reach) Put(x, y, colour);
      }
  }
};

struct Picture {
  Canvas canvas;
  std::uint8_t next;
  std::uint8_t speed;
};

// A shaded ball: darker rim, lit towards the top left.
void Ball(Canvas& c, int cx, int cy, int rx, int ry, Hue hue) {
  for (int step = 0; step < 6; ++step) {
    const int shrink = step * 2;
    c.Ellipse(cx - step, cy - step, std::max(rx - shrink, 1), std::max(ry - shrink, 1),
              Shade(hue, 10 + step * 3));
  }
  c.Disc(cx - rx / 3, cy - ry / 3, std::max(rx / 6, 1), Shade(hue, 27));
}

// Eight frames of one bounce: up, the top, down, a squashed landing.
std::vector<Picture> BouncingBall() {
  constexpr std::array<int, 8> heights = {0, 22, 36, 42, 36, 22, 4, 0};
  std::vector<Picture> frames;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    Canvas c(40, 70);
    const bool squashed = i == 0;
    const int ry = squashed ? 9 : 12, rx = squashed ? 15 : 12;
    const int shadow = 10 - heights[i] / 6;
    c.Ellipse(20, 67, shadow, 1, Grey(3));
    Ball(c, 20, 66 - ry - heights[i], rx, ry, Red);
    frames.push_back({c, 0, 2});
  }
  return frames;
}

// sin and cos of 0, 30, ..., 150 degrees, scaled by 1024.
constexpr std::array<int, 6> Sine = {0, 512, 887, 1024, 887, 512};
constexpr std::array<int, 6> Cosine = {1024, 887, 512, 0, -512, -887};

// A wind-up frame (the bar short and dim), then half a turn in 30-degree steps.
std::vector<Picture> SpinningBar() {
  std::vector<Picture> frames;
  auto frame = [](std::size_t step, int length, std::uint8_t colour) {
    Canvas c(48, 48);
    const int dx = Cosine[step] * length / 1024, dy = Sine[step] * length / 1024;
    c.Stroke(24 - dx, 24 - dy, 24 + dx, 24 + dy, 3, colour);
    c.Disc(24, 24, 5, Grey(9));
    c.Disc(24, 24, 2, Grey(15));
    return c;
  };
  frames.push_back({frame(0, 10, Shade(Orange, 8)), 0, 0});
  for (std::size_t step = 0; step < 6; ++step)
    frames.push_back({frame(step, 20, Shade(Orange, 18)), 0, 0});
  return frames;
}

// Four frames of a stick figure's stride.
std::vector<Picture> WalkingFigure() {
  constexpr std::array<int, 4> swing = {9, 4, -9, -4};  // forward reach of the front foot
  std::vector<Picture> frames;
  for (const int s : swing) {
    Canvas c(32, 60);
    const std::uint8_t body = Shade(Blue, 16), limbs = Shade(Blue, 12);
    c.Stroke(16, 36, 16 + s, 57, 2, limbs);
    c.Stroke(16, 36, 16 - s, 57, 2, body);
    c.Stroke(16, 18, 16, 36, 3, body);
    c.Stroke(16, 21, 16 - s, 32, 1, limbs);
    c.Stroke(16, 21, 16 + s, 32, 1, body);
    c.Disc(16, 10, 7, Shade(Skin, 18));
    c.Disc(18, 9, 1, Grey(0));
    frames.push_back({c, 0, 6});
  }
  return frames;
}

// Taller than the stage.
Picture Tree() {
  Canvas c(52, 112);
  c.Rectangle(22, 70, 29, 111, Shade(Orange, 6));
  c.Rectangle(24, 70, 25, 111, Shade(Orange, 9));
  constexpr std::array<std::array<int, 4>, 6> leaves = {
      {{26, 60, 24, 14}, {20, 46, 18, 14}, {33, 44, 16, 13}, {26, 30, 18, 14},
       {26, 16, 12, 12}, {26, 6, 6, 6}}};
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const auto& l = leaves[i];
    c.Ellipse(l[0], l[1], l[2], l[3], Shade(Green, static_cast<int>(9 + i * 2)));
  }
  return {c, 0, 0};
}

// Wider than the stage: a rainbow with a frame.
Picture Banner() {
  Canvas c(224, 28);
  for (int x = 0; x < 224; ++x) {
    const auto hue = static_cast<Hue>(x * 7 / 224);
    for (int y = 3; y < 25; ++y) c.Put(x, y, Shade(hue, 6 + (y < 14 ? y : 27 - y)));
  }
  c.Rectangle(0, 0, 223, 1, Grey(12));
  c.Rectangle(0, 26, 223, 27, Grey(12));
  return {c, 0, 1};
}

// The set's pictures in file order, with each chain's links set to its own positions.
std::vector<Picture> Pictures() {
  std::vector<Picture> set;
  auto append = [&](std::vector<Picture> chain, int loopTo) {
    const auto first = set.size();
    for (std::size_t i = 0; i < chain.size(); ++i) {
      const bool last = i + 1 == chain.size();
      chain[i].next = static_cast<std::uint8_t>(
          last ? (loopTo < 0 ? 0 : first + static_cast<std::size_t>(loopTo)) : first + i + 1);
      set.push_back(chain[i]);
    }
  };
  append(BouncingBall(), -1);
  append(SpinningBar(), 1);  // the last turn leads back to the first full-length bar
  append(WalkingFigure(), -1);
  set.push_back(Tree());
  set.push_back(Banner());
  set.push_back({Canvas(0, 12), 0, 0});
  return set;
}

Bytes MakeSet() {
  const std::vector<Picture> pictures = Pictures();
  SetModel set;
  for (const Picture& p : pictures) {
    set.records.push_back({static_cast<std::uint16_t>(p.canvas.width),
                           static_cast<std::uint16_t>(p.canvas.height), p.next, p.speed, 0,
                           p.canvas.pixels});
  }
  return SetFileBytes(set);
}

bool Write(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qep-make-sample OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!Write(folder + "/sample.qep", MakeSet()) || !Write(folder + "/sample.col", MakePalette())) {
    std::fprintf(stderr, "qep-make-sample: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
