#pragma once
// The button word that function 3 reports (bit 0 left, 1 right, 2 middle). A press is kept until
// one report has shown it, so a click made and let go between two polls is still seen. No SDL.
#include <cstdint>

class ButtonLatch {
public:
  void Press(std::uint16_t bit) {
    held_ |= bit;
    pressed_ |= bit;
  }
  void Release(std::uint16_t bit) { held_ &= std::uint16_t(~bit); }
  // Buttons held now, and those pressed since the last report.
  std::uint16_t Report() {
    const std::uint16_t buttons = held_ | pressed_;
    pressed_ = 0;
    return buttons;
  }

private:
  std::uint16_t held_ = 0;
  std::uint16_t pressed_ = 0;
};
