/*
 * Checks that a wait for the vertical retrace ends exactly at the next start of one, whatever the
 * moment it begins, and that the host hears of each wait and each start. Retraces start at
 * multiples of the refresh period P. The first tests run on a simulated machine whose clock moves
 * when it is told to wait; the later ones install a recording host of their own. The clock keeps
 * state between calls, so it is reset around each of those.
 */
#include "platform/retrace_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/host.h"
#include "platform/ports.h"
#include "support/case_names.h"
#include "support/clean_machine.h"
#include "support/retrace_wait.h"

namespace {

constexpr std::int64_t P = RefreshPeriod_us;

// A wait that begins at begins_us on a fresh clock must end at ends_us. A start already reached
// does not count: beginning at P ends at 2 * P.
struct WaitCase {
  std::int64_t begins_us;
  std::int64_t ends_us;
  friend void PrintTo(const WaitCase& c, std::ostream* out) { *out << "begins at " << c.begins_us; }
};

using RetraceClockTest = CleanMachineTest;

class RetraceWaitTest : public CleanMachineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RetraceWaitTest, EndsAtTheNextRetraceStart) {
  machine.WaitUntil(GetParam().begins_us);
  EXPECT_LE(WaitForRetrace(), 4);
  EXPECT_EQ(machine.Now_us(), GetParam().ends_us);
}

// At program start, between retraces, exactly on a retrace start, inside a retrace, at its last
// microsecond and just after it.
INSTANTIATE_TEST_SUITE_P(RetraceClock, RetraceWaitTest,
                         ::testing::Values(WaitCase{0, P}, WaitCase{1, P}, WaitCase{P - 1, P},
                                           WaitCase{P, 2 * P}, WaitCase{P + 10, 2 * P},
                                           WaitCase{P + 63, 2 * P}, WaitCase{P + 64, 2 * P},
                                           WaitCase{5 * P + 7000, 6 * P}),
                         [](const auto& info) {
                           return "BeginsAt" + NumberName(info.param.begins_us) + "us";
                         });

// The same table, but each wait follows a completed one, as in the main loop.
TEST_P(RetraceWaitTest, EndsAtTheNextRetraceStartAfterAnEarlierWait) {
  WaitForRetrace();
  machine.WaitUntil(GetParam().begins_us);
  WaitForRetrace();
  // The first wait has already used the retrace at P, so the second cannot end before 2 * P. The
  // case that begins at 0 therefore ends at 2 * P here, while 5 * P + 7000 still ends at 6 * P.
  EXPECT_EQ(machine.Now_us(), std::max(GetParam().ends_us, 2 * P));
}

TEST_F(RetraceClockTest, BackToBackWaitsTakeOneRefreshEach) {
  for (int pass = 1; pass <= 5; ++pass) {
    WaitForRetrace();
    EXPECT_EQ(machine.Now_us(), pass * P);
  }
}

TEST_F(RetraceClockTest, FlagReadsAsBitThreeAlone) {
  // Two reads in a row see both states, first outside a retrace and then inside one, with no other
  // bit set in either.
  EXPECT_EQ(PortIn(InputStatusPort), 0);
  EXPECT_EQ(PortIn(InputStatusPort), VerticalRetraceBit);
}

// A host that records what the clock asks of it, and can oversleep as a real one does.
class RecordingHost final : public HostMachine {
public:
  explicit RecordingHost(std::int64_t oversleep_us = 0) : oversleep_us_(oversleep_us) {}
  void VideoModeChanged(std::uint8_t) override {}
  std::int64_t Now_us() override { return now_us; }
  void WaitUntil(std::int64_t time_us) override {
    // A time already reached costs nothing; only a real sleep adds the oversleep.
    if (time_us > now_us) now_us = time_us + oversleep_us_;
  }
  void RetraceStarted() override { events.push_back('S'); }
  void RetraceWaitBegins() override { events.push_back('B'); }
  void MouseQueried() override {}
  void Delay(std::uint16_t) override {}

  std::int64_t now_us = 0;
  std::string events;

private:
  std::int64_t oversleep_us_;
};

class RetraceHostTest : public ::testing::Test {
protected:
  void SetUp() override { ResetRetraceClock(); }
  void TearDown() override {
    // The host is a local of the test body and is gone by now, so the pointer to it must not stay
    // installed.
    SetHost(nullptr);
    ResetRetraceClock();
  }
};

TEST_F(RetraceHostTest, EachWaitBeginsOnceAndSeesOneRetraceStart) {
  RecordingHost host;
  SetHost(&host);
  WaitForRetrace();
  // The drawing time takes up part of the second refresh, so the three waits still end at 3 * P.
  host.now_us += 3000;  // drawing
  WaitForRetrace();
  WaitForRetrace();
  EXPECT_EQ(host.events, "BSBSBS");
  EXPECT_EQ(host.now_us, 3 * P);
}

TEST_F(RetraceHostTest, AnOversleepingHostStillGetsOnePassPerRefresh) {
  RecordingHost host(900);
  SetHost(&host);
  for (int pass = 1; pass <= 4; ++pass) {
    ASSERT_LE(WaitForRetrace(), 4) << pass;
    // The lateness does not add up. From P + 900 the next start is 2 * P, so the second pass ends
    // at 2 * P + 900, not 1800 late.
    EXPECT_EQ(host.now_us, pass * P + 900);
  }
  EXPECT_EQ(host.events, "BSBSBSBS");
}

}  // namespace
