#pragma once
// The resident mouse driver behind interrupt 0x33, one for every host. The host reports what the
// pointer does (motion in the driver's coordinates, button presses and releases); the driver
// answers the program's calls from that.
#include <cstdint>

#include "interrupts.h"

// A position as the driver counts it in the 320 x 200 mode.
struct DriverPosition {
  std::uint16_t cx = 0;  // 0..639: the driver's horizontal resolution is twice the picture's
  std::uint16_t dx = 0;  // 0..199
  friend bool operator==(const DriverPosition&, const DriverPosition&) = default;
};

inline constexpr std::uint16_t LeftButton = 1, RightButton = 2, MiddleButton = 4;

// Functions 0 (reset), 1 and 2 (show and hide the driver's pointer), 3 (position and buttons),
// 7 and 8 (horizontal and vertical limits). Without a mouse (the host says so) the registers come
// back as they went in.
void MouseDriverInterrupt(Registers& registers);

// What the host reports, in the order it happened.
void DriverPointerMoved(DriverPosition position);
void DriverButtonPressed(std::uint16_t button);
void DriverButtonReleased(std::uint16_t button);

// Whether the last status call reported a button held: the program is then waiting for the
// release, and a host that runs in real time can sleep instead of letting it spin.
bool DriverReportedButtonHeld();
// Whether the driver's own pointer is shown (after as many shows as hides). No host draws it: the
// program draws its own.
bool DriverPointerShown();

void ResetMouseDriver();  // as at power-on (tests)
