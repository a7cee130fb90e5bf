/*
 * Checks the order and timing in which linked pictures are played. LoadTables fills the global
 * picture and frame tables from a short list of links and speeds, and ChainFromPicture then works
 * out the chain from those tables, so the tables must be loaded first. A step lasts one tick more
 * than the speed that times it.
 */
#include "sets/played_chain.h"

#include <gtest/gtest.h>

#include "pictures/picture_set.h"
#include "pictures/sequencer.h"

namespace {

struct Link {
  std::uint8_t next;
  std::uint8_t speed;
};

// Tables as the loader leaves them for pictures of the given links and speeds.
void LoadTables(const std::vector<Link>& links) {
  // The loop below appends, so entries left by an earlier test would shift the positions.
  ResetPictureSet();
  ResetSequencer();
  PictureCount = static_cast<std::uint16_t>(links.size());
  for (std::size_t p = 0; p < links.size(); ++p) {
    FrameInfo frame;
    // The position is a single byte, so picture 300 gets 300 - 256 = 44.
    frame.Position = frame.Current = static_cast<std::uint8_t>(p);
    frame.Next = links[p].next;
    frame.Speed = frame.Countdown = links[p].speed;
    frame.Loaded = 1;
    FrameTable.push_back(frame);
    PictureTable.push_back(Picture{});
  }
}

std::vector<std::pair<int, int>> Steps(const PlayedChain& chain) {
  std::vector<std::pair<int, int>> steps;
  for (const ChainStep& step : chain.steps) steps.emplace_back(step.position, step.ticks);
  return steps;
}

using StepList = std::vector<std::pair<int, int>>;

TEST(PlayedChain, ALinkOfZeroReturnsToTheSelectedPictureWhoseSpeedTimesEveryStep) {
  LoadTables({{1, 3}, {2, 0}, {0, 9}});
  const PlayedChain chain = ChainFromPicture(0);
  EXPECT_TRUE(chain.returnsHome);
  EXPECT_EQ(chain.cycleStart, 0u);
  // Picture 0 has speed 3, so each step takes 4 ticks, whatever the speeds 0 and 9 of the others,
  // and three steps make 12.
  EXPECT_EQ(Steps(chain), (StepList{{0, 4}, {1, 4}, {2, 4}}));
  EXPECT_EQ(chain.firstShowing_ticks, 3u);  // the copied countdown, before the first move
  EXPECT_EQ(chain.CycleTicks(), 12u);
}

TEST(PlayedChain, ACycleElsewherePlaysTheStepsBeforeItOnce) {
  LoadTables({{0, 0}, {3, 0}, {1, 2}, {1, 0}});
  const PlayedChain chain = ChainFromPicture(2);
  EXPECT_FALSE(chain.returnsHome);
  EXPECT_EQ(chain.home, 2);
  // Picture 2 leads to 1, 1 to 3 and 3 back to 1. Only the last two repeat, so the cycle starts at
  // step 1 and takes 3 + 3 ticks.
  EXPECT_EQ(Steps(chain), (StepList{{2, 2}, {1, 3}, {3, 3}}));
  EXPECT_EQ(chain.cycleStart, 1u);
  EXPECT_EQ(chain.CycleTicks(), 6u);
}

TEST(PlayedChain, WithSpeedZeroTheSelectedPictureIsNotShownBeforeTheChainComesBack) {
  LoadTables({{0, 0}, {2, 0}, {0, 0}});
  const PlayedChain chain = ChainFromPicture(1);
  EXPECT_TRUE(chain.returnsHome);
  EXPECT_EQ(Steps(chain), (StepList{{1, 1}, {2, 1}}));
  EXPECT_EQ(chain.firstShowing_ticks, 0u);
}

TEST(PlayedChain, APictureLinkedToItselfIsACycleOfOneStep) {
  LoadTables({{0, 0}, {1, 5}});
  const PlayedChain chain = ChainFromPicture(1);
  EXPECT_TRUE(chain.returnsHome);
  EXPECT_EQ(Steps(chain), (StepList{{1, 6}}));
}

TEST(PlayedChain, ALinkBeyondTheCountEndsTheChain) {
  LoadTables({{7, 1}, {0, 0}});
  const PlayedChain chain = ChainFromPicture(0);
  EXPECT_TRUE(chain.returnsHome);
  // There are two pictures, so link 7 leads nowhere and the chain is back at picture 0 after one
  // step.
  EXPECT_EQ(Steps(chain), (StepList{{0, 2}}));
}

TEST(PlayedChain, APositionBeyond255PlaysFromItsPositionByte) {
  std::vector<Link> links(301, Link{0, 1});
  // Picture 44 links to 45, whose link of 0 leads home. Picture 300 has link 0 itself, so the step
  // to 45 proves that the chain was taken from 44.
  links[44] = {45, 1};
  LoadTables(links);
  const PlayedChain chain = ChainFromPicture(300);
  EXPECT_EQ(chain.home, 44);
  EXPECT_TRUE(chain.returnsHome);
  EXPECT_EQ(Steps(chain), (StepList{{44, 2}, {45, 2}}));
}

}  // namespace
