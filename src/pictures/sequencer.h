#pragma once
// The selected picture, its working copy of the frame attributes, the animation tick and the six
// editing commands.
#include <cstdint>

#include "picture_set.h"

extern std::uint16_t SelectedPicture;
extern FrameInfo PlayState;
extern std::uint8_t SavedFlag;  // 1 while the set in memory equals the file

// The picture drawn in the current pass.
struct FrameBlockRef {
  PixelBlock block;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};
extern FrameBlockRef FrameBlock;

// Where the frame's top-left corner goes, so that its bottom-right pixel lands on (140, 99).
struct FramePlacement {
  std::int16_t x, y;
};

void SelectPicture();
void AnimationTick();
void ChooseFrame();  // FrameBlock := the table entry at PlayState.Current
FramePlacement FrameTopLeft(const FrameBlockRef& frame);
void StoreFrameAttributes();
void ResetCurrentPictures();

void NextPicture();
void PreviousPicture();
void SpeedUp();
void SpeedDown();
void LinkUp();
void LinkDown();

void ResetSequencer();  // back to the program-start state (tests)
