#pragma once
// The run-time library's timing services.
#include <cstdint>

// A busy delay of N milliseconds, as the run-time library's loop calibrated against the BIOS
// timer gives it.
void Delay(std::uint16_t milliseconds);
