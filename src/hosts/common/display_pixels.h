#pragma once
// Display memory seen through the DAC, as the 32-bit pixels a window shows, and what changed
// between two frames. Pure arithmetic.
#include <array>
#include <cstdint>

#include "letterbox.h"
#include "platform/ports.h"
#include "platform/video.h"

// 0xFFRRGGBB for each of the 256 entries.
using ArgbColours = std::array<std::uint32_t, 256>;
ArgbColours DacColours(const DacTable& dac);

// Writes 200 rows of 320 pixels; row y starts at pixels + y * pitch_bytes, which must be 4-byte
// aligned.
void ConvertDisplay(const DisplayMemory& display, const ArgbColours& colours, void* pixels,
                    int pitch_bytes);

// The smallest rectangle holding every pixel that differs between the two; empty when none.
PixelRect ChangedArea(const DisplayMemory& before, const DisplayMemory& after);
