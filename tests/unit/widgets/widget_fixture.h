#pragma once
// A clean machine for widget tests: a host and a mouse driver that the test steers, a display filled
// with a known pattern, distinct interface colours and a small font made in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "font/bitmap_font.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/video.h"
#include "pointing/mouse.h"
#include "screen/display.h"
#include "widgets/bevels.h"

class SteeredHost final : public HostMachine {
public:
  std::int16_t x = 0, y = 0;
  std::uint16_t buttons = 0;
  // Function-3 calls after which the buttons read as released; negative: never.
  int releaseAfterPolls = -1;
  int polls = 0;
  std::int64_t clock_us = 0;
  std::vector<std::uint16_t> delays_ms;
  std::vector<DisplayMemory> displayDuringDelay;

  SteeredHost() {
    steered = this;
    SetInterruptVector(MouseInterrupt, AnswerDriverCall);
  }
  ~SteeredHost() override {
    ResetInterruptVectors();
    steered = nullptr;
  }
  SteeredHost(const SteeredHost&) = delete;
  SteeredHost& operator=(const SteeredHost&) = delete;

  void VideoModeChanged(std::uint8_t) override {}
  std::int64_t Now_us() override { return clock_us; }
  void WaitUntil(std::int64_t time_us) override { clock_us = std::max(clock_us, time_us); }
  void RetraceStarted() override {}
  void MouseQueried() override {}
  void Delay(std::uint16_t milliseconds) override {
    delays_ms.push_back(milliseconds);
    displayDuringDelay.push_back(VideoMemory());
    clock_us += milliseconds * 1000;
  }

private:
  // The driver at interrupt 0x33 answers what the test has set.
  static void AnswerDriverCall(Registers& registers) {
    SteeredHost& self = *steered;
    if (registers.ax == 0) {
      registers.ax = 0xFFFF;
      registers.bx = 3;
    } else if (registers.ax == 3) {
      if (self.releaseAfterPolls >= 0 && self.polls++ >= self.releaseAfterPolls) self.buttons = 0;
      registers.bx = self.buttons;
      registers.cx = static_cast<std::uint16_t>(self.x * 2);
      registers.dx = static_cast<std::uint16_t>(self.y);
    }
  }
  static inline SteeredHost* steered = nullptr;
};

// Colours that no other colour of a test uses, so a pixel tells which slot drew it.
inline constexpr std::array<std::uint8_t, 8> TestSlotColors = {10, 11, 12, 13, 14, 15, 16, 17};
inline constexpr std::uint8_t Untouched = 99;

inline std::uint8_t Slot(GuiSlot slot) { return TestSlotColors[slot]; }

inline std::uint8_t DisplayPixel(int x, int y) {
  return VideoMemory()[std::size_t(y * ScreenWidth + x)];
}

// Every glyph is 10 pixels wide and 8 high, with the even columns of each row set (bit 0 is the
// leftmost column; columns 8 and 9 lie beyond the row byte and stay clear). With spacing 1 a
// caption of two characters measures 22.
inline void UseTestFont() {
  constexpr int height = 8, width = 10;
  GuiFont = BitmapFont{};
  GuiFont.glyphHeight = height;
  GuiFont.fixedWidth = 0;
  GuiFont.spacing = 1;
  for (int glyph = 0; glyph < 256; ++glyph) {
    GuiFont.glyphData.insert(GuiFont.glyphData.end(), height, 0x55);
    GuiFont.glyphData.push_back(width);
  }
  GuiFont.glyphDataSize = static_cast<std::uint16_t>(GuiFont.glyphData.size());
  GuiFont.surface = DisplaySurface();
}

class WidgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetMouseInterface();
    SetHost(&host);
    MouseInit();
    VideoMemory().fill(Untouched);
    GuiColors = TestSlotColors;
    UseTestFont();
  }
  void TearDown() override {
    GuiFont = BitmapFont{};
    GuiColors = {};
    ResetMouseInterface();
    SetHost(nullptr);
  }

  // The driver reports the left button down at (x, y) until `polls` further queries have been
  // made; then MousePoll takes the state in, as the editor's pass does before the window poll.
  void PressAt(std::int16_t x, std::int16_t y, int polls = 0) {
    host.x = x;
    host.y = y;
    host.buttons = 1;
    host.releaseAfterPolls = -1;
    MousePoll();
    host.releaseAfterPolls = polls;
    host.polls = 0;
  }

  SteeredHost host;
};
