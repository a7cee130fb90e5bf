#pragma once
// The mouse driver interface (interrupt 0x33): reset, hide, poll.
#include <cstdint>

struct MouseState {
  std::int16_t x = 0;  // 0..319, the driver's horizontal position shifted right by xShift
  std::int16_t y = 0;  // 0..199
  bool left = false;
  bool right = false;
  bool middle = false;
  std::uint8_t buttons = 0;
  bool anyButton = false;
  bool moved = false;
};

extern MouseState Mouse;

void MouseDriverCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx);
void MouseInit();
std::uint16_t MouseReset();
void MouseHidePointer();
void MousePoll();
bool MouseLeftPressed();
bool MouseInRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

void ResetMouseInterface();  // back to the program-start state (tests)
