#pragma once
// Where the 320 x 200 picture sits in a window or on a page: shown at 4:3, as a VGA monitor
// showed it (each pixel 1.2 times as tall as wide), centred with black bars. Pure arithmetic.
#include <cstdint>

#include "platform/mouse_driver.h"

struct PixelSize {
  int width = 0, height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline constexpr int PictureWidth_px = 320;
inline constexpr int PictureHeight_px = 200;

// The largest whole multiple of 320 x 240 that fits in 90% of the usable desktop, at least
// 640 x 480.
PixelSize DefaultWindowSize(PixelSize usableDesktop);

// The largest 4:3 rectangle centred in the drawable.
PixelRect PictureRect(PixelSize drawable);

// Whole factors by which the picture is first enlarged with nearest-neighbour sampling: the
// smallest that reach the picture rectangle in each direction, so that the smooth second step
// only shrinks.
PixelSize UpscaleFactors(PixelRect picture);

// Maps a pointer position in window coordinates into the picture, clamping positions on the
// bars or outside the window to the picture's edges. The drawable may hold more pixels than the
// window has coordinates (high-DPI displays).
DriverPosition MapPointer(int windowX, int windowY, PixelSize window, PixelSize drawable);

// Whether a pointer position in window coordinates lies on the picture (not on a bar).
bool PointerOnPicture(int windowX, int windowY, PixelSize window, PixelSize drawable);
