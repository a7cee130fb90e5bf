#pragma once
// The program's wait for the start of the vertical retrace: read the input status port while
// bit 3 is set, then until it is set.
#include "platform/ports.h"

// Returns the number of reads, which stays small when the retrace clock moves the host on rather
// than spinning. Gives up after a hundred, so a clock that stands still fails a test instead of
// hanging it.
inline int WaitForRetrace() {
  constexpr int GiveUp = 100;
  int reads = 0;
  while (reads < GiveUp && (++reads, PortIn(InputStatusPort) & VerticalRetraceBit)) {
  }
  while (reads < GiveUp && (++reads, !(PortIn(InputStatusPort) & VerticalRetraceBit))) {
  }
  return reads;
}
