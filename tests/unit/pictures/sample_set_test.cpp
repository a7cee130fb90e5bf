// The bundled sample set shows what the editor is for: several animations, and the pictures that
// test its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "driver/start_up.h"
#include "pictures/sequencer.h"

namespace {

struct Chain {
  std::uint16_t head;
  std::set<std::uint8_t> shown;
  bool returnsToHead = false;
};

// Plays the chain of a picture at full speed long enough to see all of it.
Chain Play(std::uint16_t head) {
  Chain chain{head, {}, false};
  SelectedPicture = head;
  SelectPicture();
  PlayState.Speed = PlayState.Countdown = 0;
  for (int tick = 0; tick < 2 * PictureCount; ++tick) {
    AnimationTick();
    chain.returnsToHead |= PlayState.Current == head;
    chain.shown.insert(PlayState.Current);
  }
  return chain;
}

TEST(SampleSet, HoldsAnimationsOfDifferentSpeedsAndLengthsAndTheEdgeCases) {
  ResetPictureSet();
  ResetSequencer();
  PictureSetName = QEP_SAMPLE_SET;
  ReadPictureSet();

  std::set<std::uint8_t> linkedTo;  // a link of 0 is the end of a chain, not a link to 0
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    if (FrameTable[p].Next != 0) linkedTo.insert(FrameTable[p].Next);
  }
  std::set<std::uint8_t> speeds;
  std::set<std::size_t> lengths;
  bool endlessCycle = false, still = false;
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    if (linkedTo.count(static_cast<std::uint8_t>(p)) != 0) continue;
    const Chain chain = Play(p);
    if (chain.shown.size() == 1) {
      still = true;
      continue;
    }
    speeds.insert(FrameTable[p].Speed);
    lengths.insert(chain.shown.size());
    endlessCycle |= !chain.returnsToHead;
  }
  EXPECT_GE(speeds.size(), 3u);
  EXPECT_GE(lengths.size(), 3u);
  EXPECT_TRUE(endlessCycle);
  EXPECT_TRUE(still);
  EXPECT_TRUE(std::any_of(PictureTable.begin(), PictureTable.end(), [](const Picture& picture) {
    return picture.width > 138 || picture.height > 85;
  }));
  EXPECT_TRUE(std::any_of(PictureTable.begin(), PictureTable.end(),
                          [](const Picture& picture) { return picture.width == 0; }));
  ResetPictureSet();
  ResetSequencer();
  ResetStartUp();
}

}  // namespace
