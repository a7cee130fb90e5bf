#pragma once
// Drawing targets and the display mode.
#include <cstdint>

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr int SurfaceBytes = ScreenWidth * ScreenHeight;

// A 320 x 200 target of one palette index per pixel, pixel (x, y) at byte y * 320 + x. It is
// identified by where its bytes begin; the display is the platform's video memory.
struct Surface {
  std::uint8_t* pixels = nullptr;
  friend bool operator==(const Surface&, const Surface&) = default;
};

Surface DisplaySurface();

// 1: the 320 x 200 256-colour mode; anything else: text mode 3.
void SetDisplayMode(std::uint8_t graphics);
