#pragma once
// The animation the editor plays while a picture is selected, worked out by running the
// editor's own sequencer tick by tick on the loaded tables.
#include <cstdint>
#include <vector>

struct ChainStep {
  std::uint8_t position;  // the picture shown
  std::uint32_t ticks;    // for how many passes of the main loop
};

struct PlayedChain {
  std::uint8_t home = 0;  // where a link of 0 takes the chain: the selected picture's Position
  // Played in order; the steps from cycleStart on repeat forever. A returning chain is listed
  // as its cycle, starting at home.
  std::vector<ChainStep> steps;
  std::size_t cycleStart = 0;
  bool returnsHome = false;
  // How long the first picture stays right after the selection: its copied Countdown, one tick
  // less than in later turns (0 with speed 0: it is not shown until the chain comes back).
  std::uint32_t firstShowing_ticks = 0;

  std::uint32_t CycleTicks() const;
};

PlayedChain ChainFromPicture(std::uint16_t position);
