#pragma once
// A fixture that gives each test a clean emulated machine: display memory all 0 in text mode, a
// black DAC with no port log, the retrace clock at rest, the mouse driver and the keyboard buffer as at power-on, and a
// fresh headless host at time 0.
#include <gtest/gtest.h>

#include "hosts/headless/headless_machine.h"
#include "platform/host.h"
#include "platform/keyboard_bios.h"
#include "platform/mouse_driver.h"
#include "platform/ports.h"
#include "platform/retrace_clock.h"
#include "platform/video.h"

class CleanMachineTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetVideo();
    ResetPorts();
    ResetRetraceClock();
    ResetMouseDriver();
    ResetKeyboardBuffer();
    SetHost(&machine);
  }
  void TearDown() override { SetHost(nullptr); }

  HeadlessMachine machine;
};
