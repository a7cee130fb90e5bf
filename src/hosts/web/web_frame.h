#pragma once
// The display seen through the DAC as the canvas's RGBA pixels, and what changed since the last
// frame shown.
#include <array>
#include <cstdint>

#include "hosts/common/letterbox.h"
#include "platform/ports.h"
#include "platform/video.h"

class WebFrame {
public:
  // Brings the RGBA pixels up to date and returns the rectangle that changed (empty when none);
  // after Invalidate, the whole display.
  PixelRect Update(const DisplayMemory& display, const DacTable& dac);
  void Invalidate() { whole_ = true; }
  const std::uint8_t* rgba() const { return rgba_.data(); }

private:
  std::array<std::uint8_t, DisplayMemoryBytes * 4> rgba_{};
  DisplayMemory shownDisplay_{};
  DacTable shownDac_{};
  bool whole_ = true;
};
