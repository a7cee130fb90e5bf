/*
 * Reaches the mouse driver through interrupt 0x33 and keeps the last polled state in Mouse.
 * MouseReset must come first, as it alone finds out whether a driver answers; until then calls do
 * nothing. MousePoll refreshes Mouse, which MouseInRect then reads.
 */
#include "pointing/mouse.h"

#include "platform/interrupts.h"

MouseState Mouse;

namespace {

enum MouseFunction : std::uint16_t { ResetAndDetect = 0, HidePointer = 2, PositionAndButtons = 3 };

// In the 320 x 200 mode the driver counts 640 horizontal positions.
constexpr unsigned xShift = 1;

bool driverPresent = false;
Registers driverRegisters;
// Nothing shows the driver's own pointer, so this stays false and MouseHidePointer only counts.
bool driverPointerShown = false;
std::int8_t hideCount = 0;

void CallDriver(std::uint16_t function) {
  driverRegisters.ax = function;
  MouseDriverCall(driverRegisters.ax, driverRegisters.bx, driverRegisters.cx, driverRegisters.dx);
}

}  // namespace

void MouseDriverCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx) {
  // Without a driver the registers stay as they were, so callers see their earlier contents.
  if (!driverPresent) return;
  Registers registers{ax, bx, cx, dx};
  Intr(MouseInterrupt, registers);
  ax = registers.ax;
  bx = registers.bx;
  cx = registers.cx;
  dx = registers.dx;
}

void MouseInit() { MouseReset(); }

std::uint16_t MouseReset() {
  // Otherwise MouseDriverCall would return before asking.
  driverPresent = true;  // the reset itself is always issued
  CallDriver(ResetAndDetect);
  driverPresent = driverRegisters.ax != 0;
  return driverPresent ? driverRegisters.bx : 0;
}

void MouseHidePointer() {
  if (driverPointerShown && hideCount <= 0) {
    if (driverPresent) {
      CallDriver(HidePointer);
      driverPointerShown = false;
    }
    return;
  }
  --hideCount;
}

void MousePoll() {
  CallDriver(PositionAndButtons);
  // Halves the driver's horizontal count: 639 becomes 319. Vertical positions need no scaling.
  const auto newX = static_cast<std::int16_t>(driverRegisters.cx >> xShift);
  const auto newY = static_cast<std::int16_t>(driverRegisters.dx);
  Mouse.moved = newX != Mouse.x || newY != Mouse.y;
  Mouse.x = newX;
  Mouse.y = newY;
  const std::uint16_t buttonWord = driverRegisters.bx;
  // Compared as signed, so a word with bit 15 set counts as no button.
  Mouse.anyButton = static_cast<std::int16_t>(buttonWord) > 0;
  Mouse.left = (buttonWord & 1U) != 0;
  Mouse.right = (buttonWord & 2U) != 0;
  Mouse.middle = (buttonWord & 4U) != 0;
  Mouse.buttons = static_cast<std::uint8_t>(buttonWord);
}

// Asks the driver afresh and leaves Mouse untouched; the presence test keeps an old button word
// from counting as a press.
bool MouseLeftPressed() {
  CallDriver(PositionAndButtons);
  return driverPresent && (driverRegisters.bx & 1U) != 0;
}

// All four edges belong to the rectangle.
bool MouseInRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return x1 <= Mouse.x && Mouse.x <= x2 && y1 <= Mouse.y && Mouse.y <= y2;
}

void ResetMouseInterface() {
  Mouse = {};
  driverPresent = false;
  driverRegisters = {};
  driverPointerShown = false;
  hideCount = 0;
}
