#pragma once
// The software-interrupt service: a record of register values in and out. Only the mouse driver's
// interrupt 0x33 is served; the BIOS video service has its own call (video.h).
#include <cstdint>

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

inline constexpr std::uint8_t MouseInterrupt = 0x33;

void Intr(std::uint8_t vector, Registers& registers);

// A busy delay of N milliseconds, as the run-time library's calibrated loop gives it.
void Delay(std::uint16_t milliseconds);
