/*
 * Hands out the platform's video memory as a drawing surface and switches display modes.
 */
#include "display.h"

#include "platform/video.h"

static_assert(SurfaceBytes == DisplayMemoryBytes);

Surface DisplaySurface() { return Surface{VideoMemory().data()}; }

void SetDisplayMode(std::uint8_t graphics) {
  BiosSetVideoMode(graphics == 1 ? GraphicsMode13h : TextMode3);
}
