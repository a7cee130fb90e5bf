#pragma once
// A framed window with a title bar and up to 30 numbered controls.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/display.h"

enum ControlKind : std::uint8_t { PushButton = 0, Slider = 3 };

struct Control {
  std::uint8_t kind = PushButton;
  std::int16_t x = 0, y = 0;
  std::uint16_t width = 0, height = 0;  // right minus left, bottom minus top
  std::string caption;
  std::int16_t sliderMax = 0;
  std::int16_t sliderValue = 0;
  std::int16_t thumbOffset = 0;
};

inline constexpr std::uint8_t MaxControls = 30;

struct Window {
  std::int16_t x = 0, y = 0;
  std::uint16_t width = 0, height = 0;
  Surface surface;
  std::vector<std::uint8_t> savedBackground;
  std::uint16_t savedSize = 0;
  std::string title;
  std::array<Control, MaxControls> controls;  // control number n is controls[n - 1]
  std::uint8_t controlCount = 0;
};

void WindowInit(Window& window, std::int16_t x, std::int16_t y, std::uint16_t width,
                std::uint16_t height, std::string_view title);
std::uint8_t WindowAddButton(Window& window, std::int16_t x, std::int16_t y,
                             std::string_view caption);
void WindowDraw(Window& window, Surface surface);
std::uint16_t WindowPoll(Window& window);
// A control pressed without the mouse (by a key): the feedback of a click on it, and no wait for
// a release. Returns the number, or 0 for one the window does not have.
std::uint16_t WindowPress(Window& window, std::uint8_t number);
void WindowClose(Window& window);
std::string IntToText(std::int16_t value);
