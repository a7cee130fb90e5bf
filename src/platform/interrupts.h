#pragma once
// The software-interrupt service: a record of register values in and out, dispatched through the
// interrupt vector table. Vector 0x16 holds the BIOS keyboard service and 0x33 the mouse driver;
// the BIOS video service has its own call (video.h).
#include <cstdint>

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  std::uint16_t flags = 0;
};

inline constexpr std::uint16_t ZeroFlag = 0x0040;

inline constexpr std::uint8_t KeyboardInterrupt = 0x16;
inline constexpr std::uint8_t MouseInterrupt = 0x33;

void Intr(std::uint8_t vector, Registers& registers);

// Puts a handler at a vector, as a resident program hooks one (tests stand in for the mouse
// driver this way); nullptr leaves the vector empty.
using InterruptHandler = void (*)(Registers& registers);
void SetInterruptVector(std::uint8_t vector, InterruptHandler handler);
void ResetInterruptVectors();  // the keyboard and mouse services back and nothing elsewhere
