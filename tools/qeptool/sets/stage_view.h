#pragma once
// How much of a picture the editor's stage shows.
#include <cstdint>
#include <string>

// The editor draws a picture with its bottom-right pixel on (140, 99) and clears only the inside
// of the stage, from (3, 15): a larger picture paints over the window around it.
inline constexpr std::uint16_t StageWholeWidth = 138;
inline constexpr std::uint16_t StageWholeHeight = 85;

inline bool BeyondStage(std::uint16_t width, std::uint16_t height) {
  return width > StageWholeWidth || height > StageWholeHeight;
}

inline std::string StageText() {
  return "the " + std::to_string(StageWholeWidth) + " x " + std::to_string(StageWholeHeight) +
         " the stage shows whole; the rest paints over the window around it";
}
