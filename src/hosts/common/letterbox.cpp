/*
 * Fits the picture into a drawable at a 4:3 shape and maps window positions back onto it.
 * PictureRect centres the picture and leaves bars where the shapes differ; both pointer functions
 * start from its result, so they agree on where the picture lies. Window coordinates are first
 * scaled to drawable pixels, as the two sizes can differ.
 */
#include "letterbox.h"

#include <algorithm>

namespace {

constexpr int AspectWidth = 4, AspectHeight = 3;
constexpr int ShownHeight_px = PictureWidth_px * AspectHeight / AspectWidth;  // 240
constexpr int DriverColumns = 640;

// Rounds up for values of 0 or more and a positive divisor: 641 over 320 gives 3.
int CeilDiv(int value, int divisor) { return (value + divisor - 1) / divisor; }

// The pointer's position in drawable pixels, taking the centre of the window coordinate.
struct DrawablePoint {
  double x, y;
};
DrawablePoint ToDrawable(int windowX, int windowY, PixelSize window, PixelSize drawable) {
  // A window with no width or height gets a scale of 1 instead of a division by zero.
  const double scaleX = window.width > 0 ? double(drawable.width) / window.width : 1.0;
  const double scaleY = window.height > 0 ? double(drawable.height) / window.height : 1.0;
  return {(windowX + 0.5) * scaleX, (windowY + 0.5) * scaleY};
}

// Offsets before the picture give cell 0 and offsets past it give the last cell, so the result
// always fits the grid.
int ClampedCell(double offset, int length, int cells) {
  if (length <= 0) return 0;
  const double cell = offset * cells / length;
  if (cell < 0) return 0;
  return std::min(int(cell), cells - 1);
}

}  // namespace

PixelSize DefaultWindowSize(PixelSize usableDesktop) {
  constexpr int minimumFactor = 2;
  // Leaves a tenth of the desktop free: 1920 x 1080 allows factors 5 across and 4 down, so the
  // window is 1280 x 960. The minimum factor wins even on a smaller desktop.
  const int fitsAcross = usableDesktop.width * 9 / 10 / PictureWidth_px;
  const int fitsDown = usableDesktop.height * 9 / 10 / ShownHeight_px;
  const int factor = std::max(minimumFactor, std::min(fitsAcross, fitsDown));
  return {PictureWidth_px * factor, ShownHeight_px * factor};
}

PixelRect PictureRect(PixelSize drawable) {
  PixelRect rect;
  // Compares the shapes by cross-multiplying, without rounding. A 1920 x 1080 drawable is the
  // wider, so the picture is 1440 x 1080 with 240-pixel bars at the sides.
  if (drawable.width * AspectHeight >= drawable.height * AspectWidth) {
    rect.height = drawable.height;
    rect.width = drawable.height * AspectWidth / AspectHeight;
  } else {
    rect.width = drawable.width;
    rect.height = drawable.width * AspectHeight / AspectWidth;
  }
  rect.x = (drawable.width - rect.width) / 2;
  rect.y = (drawable.height - rect.height) / 2;
  return rect;
}

PixelSize UpscaleFactors(PixelRect picture) {
  // Rounded up, so the enlarged picture is never smaller than its rectangle: 1440 x 1080 gives 5
  // and 6.
  return {std::max(1, CeilDiv(picture.width, PictureWidth_px)),
          std::max(1, CeilDiv(picture.height, PictureHeight_px))};
}

DriverPosition MapPointer(int windowX, int windowY, PixelSize window, PixelSize drawable) {
  const PixelRect picture = PictureRect(drawable);
  const DrawablePoint point = ToDrawable(windowX, windowY, window, drawable);
  return {std::uint16_t(ClampedCell(point.x - picture.x, picture.width, DriverColumns)),
          std::uint16_t(ClampedCell(point.y - picture.y, picture.height, PictureHeight_px))};
}

bool PointerOnPicture(int windowX, int windowY, PixelSize window, PixelSize drawable) {
  const PixelRect picture = PictureRect(drawable);
  const DrawablePoint point = ToDrawable(windowX, windowY, window, drawable);
  // The far edges are excluded, so a point exactly on one belongs to the bar.
  return point.x >= picture.x && point.x < picture.x + picture.width && point.y >= picture.y &&
         point.y < picture.y + picture.height;
}
