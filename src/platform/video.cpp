/*
 * Holds the display bytes and the mode number. A mode set finishes its changes here before telling
 * the host, which thus finds the new state.
 */
#include "video.h"

#include "host.h"
#include "ports.h"

namespace {

DisplayMemory displayMemory{};
std::uint8_t videoMode = TextMode3;

}  // namespace

DisplayMemory& VideoMemory() { return displayMemory; }

void BiosSetVideoMode(std::uint8_t mode) {
  if (mode == GraphicsMode13h) {
    displayMemory.fill(0);
    LoadStandardVgaPalette();
  }
  videoMode = mode;
  Host().VideoModeChanged(mode);
}

std::uint8_t CurrentVideoMode() { return videoMode; }

void ResetVideo() {
  displayMemory.fill(0);
  videoMode = TextMode3;
}
