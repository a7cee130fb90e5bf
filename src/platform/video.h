#pragma once
// The VGA as the program sees it: display memory at segment 0xA000 and the BIOS mode set.
#include <array>
#include <cstdint>

inline constexpr std::size_t DisplayMemoryBytes = 64000;
using DisplayMemory = std::array<std::uint8_t, DisplayMemoryBytes>;

DisplayMemory& VideoMemory();

inline constexpr std::uint8_t GraphicsMode13h = 0x13;
inline constexpr std::uint8_t TextMode3 = 0x03;

// Interrupt 0x10, AH = 0. Mode 0x13 clears display memory to 0 and loads the standard 256-colour
// palette into the DAC; the host is told of every change.
void BiosSetVideoMode(std::uint8_t mode);
std::uint8_t CurrentVideoMode();

void ResetVideo();  // display memory all 0, text mode 3, the host not told (tests)
