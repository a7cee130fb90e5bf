#include "platform/interrupts.h"

#include "platform/host.h"

// Only the mouse driver is installed; a call to any other vector returns its registers as they
// were.
void Intr(std::uint8_t vector, Registers& registers) {
  if (vector == MouseInterrupt) Host().MouseDriver(registers);
}

void Delay(std::uint16_t milliseconds) { Host().Delay(milliseconds); }
