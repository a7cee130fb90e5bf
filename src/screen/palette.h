#pragma once
// The palette service: the current palette table, the DAC, palette files and colour matching.
#include <array>
#include <cstdint>
#include <string_view>

// 256 entries of red, green, blue, each a 6-bit DAC intensity.
using Palette = std::array<std::uint8_t, 768>;

extern const Palette DefaultPalette;
extern Palette CurrentPalette;

void PaletteInit();
void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void SetPalette(const Palette& palette);
// The first 768 bytes of the named file.
void LoadPaletteFile(std::string_view name, Palette& palette);
// Searches entries 0..254; the lowest index wins among equally near entries.
std::uint8_t NearestColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          const Palette& palette);
