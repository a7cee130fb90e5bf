/*
 * Drives the mouse functions against a recording driver: its answer holds the register values to
 * return, and its calls list keeps what was asked of it. Decoded results land in the global Mouse,
 * so the fixture resets the interface around each test. A reset comes before polling, and one that
 * finds no driver keeps the later calls from being issued.
 */
#include "pointing/mouse.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/recording_mouse_driver.h"

namespace {

class MouseTest : public testing::Test {
protected:
  MouseTest() { ResetMouseInterface(); }
  ~MouseTest() override { ResetMouseInterface(); }

  // As a member it is constructed before the fixture's constructor body and destroyed after the
  // destructor body, so both resets run while it exists.
  RecordingMouseDriver driver;
};

TEST_F(MouseTest, ResetDetectsTheDriverAndItsButtons) {
  driver.answer.resetBx = 3;
  EXPECT_EQ(MouseReset(), 3);
  ASSERT_EQ(driver.calls.size(), 1U);
  EXPECT_EQ(driver.calls[0].ax, 0);
}

TEST_F(MouseTest, PollDecodesPositionAndButtons) {
  // The driver's column is halved and its row kept: 639, 199 becomes 319, 199, and column 1
  // becomes 0. Bits 0, 1 and 2 are left, right and middle, so 5 is left with middle. The flag
  // anyButton tests the whole word as a signed number: 0x8001 gives false although left is set,
  // and 0x0100 gives true although buttons is 0.
  const struct {
    std::uint16_t bx, cx, dx;
    std::int16_t x, y;
    bool left, right, middle, anyButton;
    std::uint8_t buttons;
  } cases[] = {
      {0, 639, 199, 319, 199, false, false, false, false, 0},
      {5, 1, 0, 0, 0, true, false, true, true, 5},
      {2, 320, 100, 160, 100, false, true, false, true, 2},
      {0x8001, 0, 0, 0, 0, true, false, false, false, 1},  // negative as a signed word
      {0x0100, 0, 0, 0, 0, false, false, false, true, 0},
  };
  MouseInit();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bx);
    driver.answer = {.bx = c.bx, .cx = c.cx, .dx = c.dx};
    MousePoll();
    EXPECT_EQ(Mouse.x, c.x);
    EXPECT_EQ(Mouse.y, c.y);
    EXPECT_EQ(Mouse.left, c.left);
    EXPECT_EQ(Mouse.right, c.right);
    EXPECT_EQ(Mouse.middle, c.middle);
    EXPECT_EQ(Mouse.anyButton, c.anyButton);
    EXPECT_EQ(Mouse.buttons, c.buttons);
  }
  EXPECT_EQ(driver.calls.back().ax, 3);
}

TEST_F(MouseTest, MovedComparesWithThePreviousPoll) {
  MouseInit();
  driver.answer = {.cx = 20, .dx = 5};
  MousePoll();
  EXPECT_TRUE(Mouse.moved);
  // Only the buttons change, which must not count as movement.
  driver.answer.bx = 1;
  MousePoll();
  EXPECT_FALSE(Mouse.moved);
  EXPECT_TRUE(Mouse.left);
  driver.answer.dx = 6;
  MousePoll();
  EXPECT_TRUE(Mouse.moved);
}

TEST_F(MouseTest, LeftPressedAsksTheDriverAndLeavesTheStateAlone) {
  MouseInit();
  driver.answer = {.bx = 1, .cx = 100, .dx = 50};
  EXPECT_TRUE(MouseLeftPressed());
  // 6 is right and middle without bit 0, the left button.
  driver.answer.bx = 6;
  EXPECT_FALSE(MouseLeftPressed());
  // The driver answered with column 100 and row 50, but nothing of it is stored.
  EXPECT_EQ(Mouse.x, 0);
  EXPECT_FALSE(Mouse.left);
}

TEST_F(MouseTest, HidingTheNeverShownPointerCallsNoDriver) {
  MouseInit();
  MouseHidePointer();
  MouseHidePointer();
  EXPECT_EQ(driver.calls.size(), 1U);  // the reset
}

TEST_F(MouseTest, WithoutADriverOnlyTheResetIsIssued) {
  // The zero in resetAx means no driver. Position and button are set all the same, so a poll that
  // did reach the driver would show up in Mouse.
  driver.answer = {.resetAx = 0, .resetBx = 0, .bx = 1, .cx = 200, .dx = 100};
  EXPECT_EQ(MouseReset(), 0);
  MousePoll();
  MousePoll();
  EXPECT_FALSE(MouseLeftPressed());
  MouseHidePointer();
  EXPECT_EQ(driver.calls.size(), 1U);
  EXPECT_EQ(Mouse.x, 0);
  EXPECT_EQ(Mouse.y, 0);
  EXPECT_FALSE(Mouse.anyButton);
  EXPECT_FALSE(Mouse.moved);
}

TEST_F(MouseTest, InRectIsInclusiveAndSigned) {
  // The corners count as inside; the other four points each miss one edge by a single unit.
  const struct {
    std::int16_t x, y;
    bool inside;
  } cases[] = {{10, 183, true}, {40, 197, true}, {9, 183, false}, {41, 190, false},
               {20, 182, false}, {20, 198, false}};
  for (const auto& c : cases) {
    Mouse.x = c.x;
    Mouse.y = c.y;
    EXPECT_EQ(MouseInRect(10, 183, 40, 197), c.inside) << c.x << "," << c.y;
  }
  // Taken as an unsigned word, -5 would be 65,531 and fall outside.
  Mouse.x = -5;
  Mouse.y = 0;
  EXPECT_TRUE(MouseInRect(-10, -1, -5, 1));
  EXPECT_FALSE(MouseInRect(0, -1, -10, 1));  // x1 > x2
  EXPECT_TRUE(driver.calls.empty());
}

}  // namespace
