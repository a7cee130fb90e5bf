/*
 * Checks the conversions between ticks of 14268 us and the frame delays of animations, in both
 * directions. Where a chain is converted frame by frame, the running end of each frame is what
 * gets rounded, not its own length, so errors do not add up. A further step for GIF folds frames
 * too short to keep into a neighbour without losing time. The tables share one shape: a case
 * struct, a parameterized fixture, one test body and a list of named cases.
 */
#include "sets/timing.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

TEST(Timing, TicksInMillisecondsAtTheRefreshRate) {
  EXPECT_EQ(TicksToMilliseconds(0), 0u);
  EXPECT_EQ(TicksToMilliseconds(1), 14u);      // 14.268
  EXPECT_EQ(TicksToMilliseconds(4), 57u);      // 57.072
  EXPECT_EQ(TicksToMilliseconds(70), 999u);    // 998.76
  EXPECT_EQ(TicksToMilliseconds(256), 3653u);  // 3652.608
}

// ticks and delays_cs pair up by position. The name ends up in the test's name, so it must be
// unique in its list and hold only letters, digits and underscores.
struct DelayCase {
  const char* name;
  std::vector<std::uint32_t> ticks;
  std::vector<std::uint16_t> delays_cs;
};

class GifDelays : public testing::TestWithParam<DelayCase> {};

// Each delay is the rounded end of its frame minus the rounded end of the one before: for 4, 4, 4
// ticks the ends 5.71, 11.41 and 17.12 cs round to 6, 11 and 17, which gives 6, 5, 6.
TEST_P(GifDelays, CarryTheRoundingErrorForward) {
  EXPECT_EQ(GifDelays_cs(GetParam().ticks), GetParam().delays_cs);
}

// Frame ends at multiples of 14268 us: 1.4268 cs rounds to 1, 2.8536 to 3, 4.2804 to 4, ...
INSTANTIATE_TEST_SUITE_P(Cases, GifDelays,
                         testing::Values(DelayCase{"OneTickEach", {1, 1, 1}, {1, 2, 1}},
                                         DelayCase{"OneFrame", {3}, {4}},
                                         DelayCase{"FourTicksEach", {4, 4, 4}, {6, 5, 6}},
                                         DelayCase{"NoTicksBetween", {7, 0, 7}, {10, 0, 10}},
                                         DelayCase{"NoFrames", {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifDelays, ALongChainLastsItsRoundedTotal) {
  const std::vector<std::uint32_t> ticks(1000, 1);
  const std::vector<std::uint16_t> delays = GifDelays_cs(ticks);
  ASSERT_EQ(delays.size(), ticks.size());
  // 1000 x 14268 us = 1426.8 cs; rounding each frame alone would give 1000.
  EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0u), 1427u);
  std::uint64_t shown_us = 0;
  std::uint64_t delayed_cs = 0;
  // Running sums are compared, since a right total alone would not show a drift that later frames
  // make good. After two frames 3 cs stand against 28536 us, 1464 us apart.
  for (std::size_t i = 0; i < delays.size(); ++i) {
    shown_us += 14268;
    delayed_cs += delays[i];
    // Every frame ends within half a hundredth of when the editor would end it.
    EXPECT_LE(std::abs(static_cast<double>(delayed_cs) * 10000.0 - static_cast<double>(shown_us)),
              5000.0)
        << i;
  }
}

}  // namespace

namespace {

TEST(ApngDelays, FollowTheTicksToTheMillisecond) {
  // Frame ends at 14.268, 28.536, 42.804, 57.072 ms: 14, 29, 43, 57 rounded.
  EXPECT_EQ(ApngDelays_ms(std::vector<std::uint32_t>{1, 1, 1, 1}),
            (std::vector<std::uint16_t>{14, 15, 14, 14}));
  const std::vector<std::uint32_t> ticks(700, 3);
  const std::vector<std::uint16_t> delays = ApngDelays_ms(ticks);
  // 2100 x 14.268 ms = 29962.8 ms: no drift over a long chain.
  EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0u), 29963u);
}

struct MergeCase {
  const char* name;
  std::vector<std::uint16_t> delays_cs;
  std::vector<std::pair<std::size_t, std::uint16_t>> kept;  // frame, delay
};

class MergeShortGifFrames : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeShortGifFrames, GiveTheirTimeToTheFrameAfter) {
  const MergeCase& c = GetParam();
  std::vector<std::pair<std::size_t, std::uint16_t>> kept;
  unsigned total = 0;
  for (const KeptFrame& frame : MergeShortFrames(c.delays_cs)) {
    kept.emplace_back(frame.index, frame.delay_cs);
    total += frame.delay_cs;
  }
  EXPECT_EQ(kept, c.kept);
  EXPECT_EQ(total, std::accumulate(c.delays_cs.begin(), c.delays_cs.end(), 0u));
}

// A delay below 2 counts as short. In {1, 0, 0, 1, 6} the sum reaches 2 at frame 3, which is kept
// with it. When no frame is left to take the time, as in {4, 4, 1}, it goes to the last kept
// frame; if none was kept, the last frame stays even though it is short.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeShortGifFrames,
    testing::Values(
        // Speed 0: GifDelays_cs of one tick each.
        MergeCase{"OneTickEach", {1, 2, 1, 2, 1, 2}, {{1, 3}, {3, 3}, {5, 3}}},
        MergeCase{"NothingShort", {3, 2, 5}, {{0, 3}, {1, 2}, {2, 5}}},
        MergeCase{"ShortLastGoesToTheOneBefore", {4, 4, 1}, {{0, 4}, {1, 5}}},
        MergeCase{"ShortRunMergesUntilTwo", {1, 0, 0, 1, 6}, {{3, 2}, {4, 6}}},
        MergeCase{"OneFrameStays", {1}, {{0, 1}}},
        MergeCase{"AllShortEndInTheLast", {1, 0}, {{1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TicksCase {
  const char* name;
  std::vector<std::uint64_t> delays_us;
  std::vector<std::uint32_t> ticks;
};

class TicksForFrameDelays : public testing::TestWithParam<TicksCase> {};

TEST_P(TicksForFrameDelays, EndOnTheNearestTickAsFarAsSpeedsAllow) {
  EXPECT_EQ(TicksForDelays(GetParam().delays_us), GetParam().ticks);
}

// Each count is the difference of two rounded ends, held to 1..256. What the limits add or cut is
// not made up later: 10 s would be 701 ticks and gives 256, yet the next frame still gets 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, TicksForFrameDelays,
    testing::Values(
        // 60, 110, 170 ms end at 4.2, 7.7, 11.9 ticks.
        TicksCase{"CarriedRounding", {60000, 50000, 60000}, {4, 4, 4}},
        TicksCase{"ZeroDelaysStillTakeATick", {0, 0, 28536}, {1, 1, 2}},
        TicksCase{"LongestIsTheLargestSpeed", {10000000, 14268}, {256, 1}},
        TicksCase{"OneTickExactly", {14268, 14268}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// speed is one less than the ticks per frame, and turn_us is frames times ticks times 14268: speed
// 3 over 4 frames lasts 4 * 4 * 14268 = 228288 us.
struct ChainCase {
  const char* name;
  std::vector<std::uint64_t> delays_us;
  unsigned speed;
  std::uint64_t turn_us;
};

class ChainSpeedForDelays : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainSpeedForDelays, IsTheSpeedWhoseTurnIsNearest) {
  const ChainSpeed chain = NearestChainSpeed(GetParam().delays_us);
  EXPECT_EQ(chain.speed, GetParam().speed);
  EXPECT_EQ(chain.turn_us, GetParam().turn_us);
  // animation_us stays the plain sum of the given delays, even where no speed can reach it, as
  // with 10 s against a longest frame of 3652608 us.
  std::uint64_t total = 0;
  for (const std::uint64_t delay : GetParam().delays_us) total += delay;
  EXPECT_EQ(chain.animation_us, total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainSpeedForDelays,
    testing::Values(
        // 200 ms is 14.02 ticks: 4 x 4 ticks (228 ms) is nearer than 4 x 3 (171 ms).
        ChainCase{"FiftyMillisecondFrames", {50000, 50000, 50000, 50000}, 3, 4 * 4 * 14268},
        // Differing delays count by their total: 500 ms over 4 frames, 9 ticks each.
        ChainCase{"DelaysThatDiffer", {100000, 100000, 200000, 100000}, 8, 4 * 9 * 14268},
        // 1.5 ticks lies halfway between 1 and 2: the faster.
        ChainCase{"HalfwayTakesTheFaster", {21402}, 0, 14268},
        ChainCase{"NoTimeIsTheFastest", {0, 0}, 0, 2 * 14268},
        ChainCase{"LongerThanSpeedsSayIsTheSlowest", {10000000}, 255, 256 * 14268}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
