#pragma once
// The software pointer: an image drawn over the display at the mouse position.
#include <cstdint>
#include <string_view>
#include <vector>

struct PointerSprite {
  std::vector<std::uint8_t> image;  // width x height, colour 1 transparent
  std::int16_t savedX = 0;
  std::int16_t savedY = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<std::uint8_t> background;  // (width + 1) x (height + 1)
};

extern PointerSprite Pointer;

void LoadPointer(std::string_view fileName);
void DrawPointer();
void ErasePointer();

void ResetPointer();  // back to the program-start state (tests)
