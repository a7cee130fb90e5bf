// The window host's mouse driver and its waits, on SDL's dummy video driver (no display needed),
// fed with synthetic events.
#include "hosts/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/interrupts.h"
#include "platform/retrace_clock.h"
#include "support/scoped_host.h"

namespace {

class SdlHostTest : public testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    host_.VideoModeChanged(0x13);
  }
  void TearDown() override { host_.VideoModeChanged(0x03); }

  static void Push(Uint32 type, int x = 0, int y = 0) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = x, event.button.y = y;
    }
    SDL_PushEvent(&event);
  }
  static Registers Status() {
    Registers registers{3, 0, 0, 0};
    Intr(MouseInterrupt, registers);
    return registers;
  }

  SdlHost host_;
  const ScopedHost installed_{host_};
};

TEST_F(SdlHostTest, ClickBetweenTwoPollsIsReportedOnceWhereItWasPressed) {
  // The dummy desktop is 1024 x 768, so the window is 640 x 480.
  const Registers before = Status();
  EXPECT_EQ(before.bx, 0);
  EXPECT_EQ(before.cx, 320);  // the middle until the pointer moves
  EXPECT_EQ(before.dx, 100);
  // Pressed on one spot and let go on another, both before the program asks.
  Push(SDL_MOUSEBUTTONDOWN, 572, 156);
  Push(SDL_MOUSEBUTTONUP, 100, 240);
  const Registers click = Status();
  EXPECT_EQ(click.bx, 1);
  EXPECT_EQ(click.cx, 572);
  EXPECT_EQ(click.dx, 65);
  const Registers release = Status();
  EXPECT_EQ(release.bx, 0);
  EXPECT_EQ(release.cx, 100);
  EXPECT_EQ(release.dx, 100);
  EXPECT_EQ(Status().bx, 0);
}

TEST_F(SdlHostTest, WaitForTheReleaseSleepsUntilTheNextRetrace) {
  Push(SDL_MOUSEBUTTONDOWN, 10, 10);
  ASSERT_EQ(Status().bx, 1);
  const std::int64_t asked_us = host_.Now_us();
  ASSERT_EQ(Status().bx, 1);
  EXPECT_GE(host_.Now_us(), (asked_us / RefreshPeriod_us + 1) * RefreshPeriod_us);
}

TEST_F(SdlHostTest, ClosingTheWindowEndsAWaitForTheRelease) {
  Push(SDL_MOUSEBUTTONDOWN, 10, 10);
  ASSERT_EQ(Status().bx, 1);
  EXPECT_FALSE(host_.QuitRequested());
  Push(SDL_QUIT);
  EXPECT_EQ(Status().bx, 0);
  EXPECT_TRUE(host_.QuitRequested());
}

TEST_F(SdlHostTest, DelayLastsAtLeastItsMilliseconds) {
  const std::int64_t start_us = host_.Now_us();
  host_.Delay(100);
  EXPECT_GE(host_.Now_us() - start_us, 100'000);
}

}  // namespace
