#pragma once
// Rectangular blocks of pixels between memory and a surface.
#include <cstdint>
#include <span>

#include "display.h"

// A headerless block of width x height pixels, top row first; its owner keeps the dimensions.
using ImageBuffer = std::span<std::uint8_t>;
using ConstImageBuffer = std::span<const std::uint8_t>;

// Both corners inclusive; no clipping: a point off the surface still fills one byte.
void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              ImageBuffer buffer, Surface surface);
void PutImage(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
              ConstImageBuffer buffer, Surface surface);
// Bytes equal to key leave the surface unchanged.
void PutImageTransparent(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                         ConstImageBuffer buffer, std::uint8_t key, Surface surface);
// A picture's block (width byte, height byte, pixels) onto the display, colour 0 transparent.
void DrawPixelBlock(std::int16_t x, std::int16_t y, std::span<const std::uint8_t> block);
