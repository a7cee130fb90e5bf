/*
 * Hands the whole wait to the host; nothing is timed here.
 */
#include "timer.h"

#include "host.h"

void Delay(std::uint16_t milliseconds) { Host().Delay(milliseconds); }
