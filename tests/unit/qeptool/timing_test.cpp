#include "timing.h"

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

struct DelayCase {
  const char* name;
  std::vector<std::uint32_t> ticks;
  std::vector<std::uint16_t> delays_cs;
};

class GifDelays : public testing::TestWithParam<DelayCase> {};

TEST_P(GifDelays, CarryTheRoundingErrorForward) {
  EXPECT_EQ(GifDelays_cs(GetParam().ticks), GetParam().delays_cs);
}

// Frame ends at multiples of 14268 us: 1.4268 cs rounds to 1, 2.8536 to 3, 4.2804 to 4, ...
INSTANTIATE_TEST_SUITE_P(Cases, GifDelays,
                         testing::Values(DelayCase{"OneTickEach", {1, 1, 1}, {1, 2, 1}},
                                         DelayCase{"OneFrame", {3}, {4}},
                                         DelayCase{"FourTicksEach", {4, 4, 4}, {6, 5, 6}},
                                         DelayCase{"NoTicksBetween", {7, 0, 7}, {10, 0, 10}},
                                         DelayCase{"NoFrames", {}, {}}));

TEST(GifDelays, ALongChainLastsItsRoundedTotal) {
  const std::vector<std::uint32_t> ticks(1000, 1);
  const std::vector<std::uint16_t> delays = GifDelays_cs(ticks);
  ASSERT_EQ(delays.size(), ticks.size());
  // 1000 x 14268 us = 1426.8 cs; rounding each frame alone would give 1000.
  EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0u), 1427u);
  std::uint64_t shown_us = 0;
  std::uint64_t delayed_cs = 0;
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
