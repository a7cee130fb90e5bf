/*
 * Keeps one handler per vector number and passes it the caller's registers by reference, so its
 * answers land in the caller's record.
 */
#include "interrupts.h"

#include <array>

#include "keyboard_bios.h"
#include "mouse_driver.h"

namespace {

std::array<InterruptHandler, 256> DefaultVectors() {
  std::array<InterruptHandler, 256> vectors{};
  vectors[KeyboardInterrupt] = KeyboardBiosInterrupt;
  vectors[MouseInterrupt] = MouseDriverInterrupt;
  return vectors;
}

std::array<InterruptHandler, 256> vectors = DefaultVectors();

}  // namespace

// A call to an empty vector returns its registers as they were.
void Intr(std::uint8_t vector, Registers& registers) {
  if (vectors[vector] != nullptr) vectors[vector](registers);
}

// Replaces whatever handler was there without returning it; an 8-bit vector always falls inside
// the 256 entries.
void SetInterruptVector(std::uint8_t vector, InterruptHandler handler) {
  vectors[vector] = handler;
}

void ResetInterruptVectors() { vectors = DefaultVectors(); }
