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

// One line for all pictures of a set that are larger; `first` names the first of them
// ("picture P, W x H").
inline std::string BeyondStageText(std::size_t count, const std::string& first) {
  return std::to_string(count) + (count == 1 ? " picture is" : " pictures are") +
         " larger than " + StageText() + " (the first: " + first + ")";
}

inline std::string PictureSides(std::size_t position, std::uint16_t width, std::uint16_t height) {
  return "picture " + std::to_string(position) + ", " + std::to_string(width) + " x " +
         std::to_string(height);
}
