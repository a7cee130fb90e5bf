/*
 * Plays the frame chain on PlayState, a working copy of one FrameTable entry, and edits that
 * entry. SelectPicture copies the entry in, AnimationTick moves PlayState.Current along the chain,
 * and ChooseFrame turns it into the block to draw. The speed and link commands change the copy
 * first and then write it back through StoreFrameAttributes, so changes not stored are lost at the
 * next selection.
 */
#include "sequencer.h"

std::uint16_t SelectedPicture = 0;
FrameInfo PlayState;
std::uint8_t SavedFlag = 0;
FrameBlockRef FrameBlock;

void SelectPicture() { PlayState = FrameTable[SelectedPicture]; }

void AnimationTick() {
  if (PlayState.Countdown > 0) {
    --PlayState.Countdown;
    return;
  }
  // The reload makes a frame last Speed + 1 ticks: with Speed 2 the countdown goes 2, 1, 0 and the
  // third tick moves on.
  PlayState.Countdown = PlayState.Speed;
  const std::uint8_t next = FrameTable[PlayState.Current].Next;
  // A link to a position that holds no picture ends the chain like a link of 0.
  PlayState.Current = (next == 0 || next >= PictureCount) ? PlayState.Position : next;
}

void ChooseFrame() {
  const Picture& picture = PictureTable[PlayState.Current];
  FrameBlock = {picture.block(), picture.width, picture.height};
}

FramePlacement FrameTopLeft(const FrameBlockRef& frame) {
  return {static_cast<std::int16_t>(141 - frame.width),
          static_cast<std::int16_t>(100 - frame.height)};
}

void StoreFrameAttributes() {
  FrameTable[SelectedPicture] = PlayState;
  SavedFlag = 0;
}

void ResetCurrentPictures() {
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    if (FrameTable[p].Current != 0) FrameTable[p].Current = static_cast<std::uint8_t>(p);
  }
}

void NextPicture() {
  if (SelectedPicture < PictureCount - 1) ++SelectedPicture;
  SelectPicture();
}

void PreviousPicture() {
  if (SelectedPicture > 0) --SelectedPicture;
  SelectPicture();
}

void SpeedUp() {
  if (PlayState.Speed < 255) ++PlayState.Speed;
  PlayState.Countdown = PlayState.Speed;
  StoreFrameAttributes();
}

void SpeedDown() {
  if (PlayState.Speed > 0) --PlayState.Speed;
  PlayState.Countdown = PlayState.Speed;
  StoreFrameAttributes();
}

void LinkUp() {
  // An unset link starts from the frame on show: with Current 3 the first step up gives 4. At the
  // last picture the step is taken back below.
  if (PlayState.Next == 0) PlayState.Next = PlayState.Current;
  ++PlayState.Next;  // 255 wraps to 0, the end of the chain
  if (PlayState.Next > PictureCount - 1) --PlayState.Next;
  StoreFrameAttributes();
  ResetCurrentPictures();
}

void LinkDown() {
  if (PlayState.Next == 0) PlayState.Next = PlayState.Current;
  if (PlayState.Next > 0) --PlayState.Next;
  StoreFrameAttributes();
  ResetCurrentPictures();
}

void ResetSequencer() {
  SelectedPicture = 0;
  PlayState = {};
  SavedFlag = 0;
  FrameBlock = {};
}
