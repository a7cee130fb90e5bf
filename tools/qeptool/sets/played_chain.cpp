#include "sets/played_chain.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "pictures/sequencer.h"

std::uint32_t PlayedChain::CycleTicks() const {
  return std::accumulate(steps.begin() + static_cast<std::ptrdiff_t>(cycleStart), steps.end(),
                         std::uint32_t{0},
                         [](std::uint32_t sum, const ChainStep& step) { return sum + step.ticks; });
}

PlayedChain ChainFromPicture(std::uint16_t position) {
  SelectedPicture = position;
  SelectPicture();
  PlayedChain chain;
  chain.home = PlayState.Position;

  // The tick moves the chain on exactly when the countdown has run out. The moves depend on the
  // shown picture alone, so the first picture entered twice closes the cycle.
  std::array<int, 256> enteredAtStep;
  enteredAtStep.fill(-1);
  std::vector<ChainStep> steps{{PlayState.Current, 0}};
  for (;;) {
    const bool moves = PlayState.Countdown == 0;
    AnimationTick();
    if (!moves) {
      ++steps.back().ticks;
      continue;
    }
    const std::uint8_t shown = PlayState.Current;
    if (enteredAtStep[shown] >= 0) {
      chain.cycleStart = static_cast<std::size_t>(enteredAtStep[shown]);
      break;
    }
    enteredAtStep[shown] = static_cast<int>(steps.size());
    steps.push_back({shown, 1});
  }
  chain.firstShowing_ticks = steps.front().ticks;

  const auto cycle = steps.begin() + static_cast<std::ptrdiff_t>(chain.cycleStart);
  const auto home = std::find_if(
      cycle, steps.end(), [&](const ChainStep& step) { return step.position == chain.home; });
  chain.returnsHome = home != steps.end();
  if (chain.returnsHome) {
    // Then only the selection's own first showing precedes the cycle, and it shows home too.
    std::rotate(cycle, home, steps.end());
    steps.erase(steps.begin(), cycle);
    chain.cycleStart = 0;
  }
  chain.steps = std::move(steps);
  return chain;
}
