#pragma once
// Pixel-level drawing, every operation clipped to the 320 x 200 surface.
#include <cstdint>

#include "display.h"

void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour, Surface surface);
std::uint8_t GetPixel(std::int16_t x, std::int16_t y, Surface surface);
// The fixed coordinate first; the two ends in ascending order (x2 < x1 draws nothing).
void HorizontalLine(std::int16_t y, std::int16_t x1, std::int16_t x2, std::uint8_t colour,
                    Surface surface);
void VerticalLine(std::int16_t x, std::int16_t y1, std::int16_t y2, std::uint8_t colour,
                  Surface surface);
void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::uint8_t colour, Surface surface);
void DrawRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::uint8_t colour, Surface surface);
void FillBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             std::uint8_t colour, Surface surface);
