// The mouse driver at interrupt 0x33, fed as a host feeds it.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/interrupts.h"
#include "support/recording_mouse_driver.h"
#include "support/scoped_host.h"

namespace {

// The defaults describe a machine with a mouse and no wish to quit. Tests change the public fields
// to alter what the driver is told, and time stands still at 0.
class FedHost final : public HostMachine {
public:
  bool installed = true;
  bool quit = false;
  int queries = 0;

  void VideoModeChanged(std::uint8_t) override {}
  std::int64_t Now_us() override { return 0; }
  void WaitUntil(std::int64_t) override {}
  void RetraceStarted() override {}
  bool MouseInstalled() override { return installed; }
  void MouseQueried() override { ++queries; }
  void Delay(std::uint16_t) override {}
  bool QuitRequested() override { return quit; }
};

class MouseDriverTest : public testing::Test {
protected:
  // The initialiser goes by position: ax, bx, cx, dx. As bx starts at 0, a button state found
  // there afterwards was written by the driver.
  static Registers Call(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    Registers registers{ax, 0, cx, dx};
    Intr(MouseInterrupt, registers);
    return registers;
  }

  FedHost host;
  // Declared after host so that it is destroyed first, while the host it refers to still exists.
  const ScopedHost installed{host};
};

TEST_F(MouseDriverTest, ResetFindsAThreeButtonDriverWithItsPointerHiddenAndCentred) {
  // Moves the pointer off centre first, so that 320 and 100 below can only come from the reset.
  DriverPointerMoved({10, 10});
  const Registers reset = Call(0);
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(reset.bx, 3);
  EXPECT_FALSE(DriverPointerShown());
  const Registers status = Call(3);
  EXPECT_EQ(status.cx, 320);
  EXPECT_EQ(status.dx, 100);
  // The reset and the status call together count as one query.
  EXPECT_EQ(host.queries, 1);
}

// Steps: 'L'/'R'/'M' press, 'l'/'r'/'m' release, a digit moves the pointer to (digit, digit),
// '?' a status call, whose buttons and horizontal position are recorded.
std::vector<std::string> Reports(const std::string& steps) {
  // Each report is the button mask, an at sign and the horizontal position. The mask adds 1 for
  // left, 2 for right and 4 for middle, so 3@320 is left and right held at 320.
  std::vector<std::string> reports;
  for (const char step : steps) {
    switch (step) {
      case 'L': DriverButtonPressed(LeftButton); break;
      case 'R': DriverButtonPressed(RightButton); break;
      case 'M': DriverButtonPressed(MiddleButton); break;
      case 'l': DriverButtonReleased(LeftButton); break;
      case 'r': DriverButtonReleased(RightButton); break;
      case 'm': DriverButtonReleased(MiddleButton); break;
      case '?': {
        Registers registers{3, 0, 0, 0};
        Intr(MouseInterrupt, registers);
        reports.push_back(std::to_string(registers.bx) + "@" + std::to_string(registers.cx));
        break;
      }
      default: {
        const auto at = static_cast<std::uint16_t>(step - '0');
        DriverPointerMoved({at, at});
      }
    }
  }
  return reports;
}

TEST_F(MouseDriverTest, ReportsEveryPressAndReleaseOnceInOrderWhereItHappened) {
  struct Case {
    std::string steps;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"1?", {"0@1"}},
      {"1L?l?", {"1@1", "0@1"}},
      {"1L2l3???", {"1@1", "0@2", "0@3"}},  // a click between two calls, pressed at 1
      {"1L??l??", {"1@1", "1@1", "0@1", "0@1"}},
      {"1Ll2Ll????", {"1@1", "0@1", "1@2", "0@2"}},  // two clicks stay two
      {"LRl???", {"1@320", "3@320", "2@320"}},
      {"M?Rr?m??", {"4@320", "6@320", "4@320", "0@320"}},
      {"1LL?l?", {"1@1", "0@1"}},  // a press of a held button is no change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    // Drops changes and held buttons left by the previous case and puts the pointer back at 320,
    // where the cases without a digit expect it.
    ResetMouseDriver();
    EXPECT_EQ(Reports(c.steps), c.reports);
  }
}

TEST_F(MouseDriverTest, LimitsBoundThePointerInEitherOrder) {
  Call(0);
  Call(7, 600, 100);  // horizontal limits, given high first
  Call(8, 20, 50);
  // With limits 100 to 600 across and 20 to 50 down, (0, 199) is pulled to (100, 50), and (639, 0)
  // below to (600, 20).
  DriverPointerMoved({0, 199});
  Registers status = Call(3);
  EXPECT_EQ(status.cx, 100);
  EXPECT_EQ(status.dx, 50);
  DriverPointerMoved({639, 0});
  status = Call(3);
  EXPECT_EQ(status.cx, 600);
  EXPECT_EQ(status.dx, 20);
  Call(0);  // the reset gives back the whole screen
  DriverPointerMoved({639, 199});
  status = Call(3);
  EXPECT_EQ(status.cx, 639);
  EXPECT_EQ(status.dx, 199);
}

TEST_F(MouseDriverTest, ShowsThePointerOnlyAfterAsManyShowsAsHides) {
  // The reset leaves the pointer one hide deep. The hide makes it two, so the first show is not
  // enough and the second brings it back.
  Call(0);
  Call(2);
  Call(1);
  EXPECT_FALSE(DriverPointerShown());
  Call(1);
  EXPECT_TRUE(DriverPointerShown());
  Call(1);  // a show of a shown pointer is no deeper
  Call(2);
  EXPECT_FALSE(DriverPointerShown());
}

TEST_F(MouseDriverTest, AHeldButtonCountsAsLetGoOnceTheDesktopAsksToEnd) {
  DriverButtonPressed(LeftButton);
  EXPECT_EQ(Call(3).bx, 1);
  EXPECT_TRUE(DriverReportedButtonHeld());
  // No release is fed to the driver: the request to quit alone makes the held button read as up,
  // so a loop waiting for the release can end.
  host.quit = true;
  EXPECT_EQ(Call(3).bx, 0);
  EXPECT_FALSE(DriverReportedButtonHeld());
}

TEST_F(MouseDriverTest, WithoutAMouseEveryCallComesBackUnchanged) {
  host.installed = false;
  for (const std::uint16_t function : std::initializer_list<std::uint16_t>{0, 1, 2, 3, 7, 8}) {
    // Distinct values in the other registers make any write by the handler visible.
    Registers registers{function, 0x1111, 0x2222, 0x3333};
    Intr(MouseInterrupt, registers);
    EXPECT_EQ(registers.ax, function);
    EXPECT_EQ(registers.bx, 0x1111);
    EXPECT_EQ(registers.cx, 0x2222);
    EXPECT_EQ(registers.dx, 0x3333);
  }
  EXPECT_EQ(host.queries, 0);
}

TEST(Interrupts, OnlyTheMouseVectorHoldsAHandler) {
  RecordingMouseDriver driver;
  Registers registers{.ax = 0};
  Intr(0x10, registers);
  EXPECT_TRUE(driver.calls.empty());
  EXPECT_EQ(registers.ax, 0);
  // The same registers that came back untouched from vector 0x10 now reach the recording driver,
  // which counts one call and answers 0xFFFF.
  Intr(MouseInterrupt, registers);
  ASSERT_EQ(driver.calls.size(), 1U);
  EXPECT_EQ(registers.ax, 0xFFFF);
}

TEST(HostMachine, UsingTheMachineWithoutAHostEndsTheProcess) {
  SetHost(nullptr);
  EXPECT_DEATH(Host(), "no host machine is installed");
}

}  // namespace
