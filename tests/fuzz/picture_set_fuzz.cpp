// The picture-set probe and loader on any file, then what the editor does with a loaded set: one
// save, a pass of the sequencer from every picture with each picture drawn at the stage position,
// and the editing commands. A set that loads must save back as the bytes it was read from, as
// version 4.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "pictures/picture_set.h"
#include "pictures/set_codec.h"
#include "pictures/sequencer.h"
#include "platform/video.h"
#include "screen/image_blocks.h"
#include "support/temp_folder.h"

namespace {

void DrawAtStage(const Picture& picture) {
  const FramePlacement at = FrameTopLeft({picture.block(), picture.width, picture.height});
  DrawPixelBlock(at.x, at.y, picture.block());
}

// What the file holds up to the end of its last record, as a save writes it.
std::vector<std::uint8_t> ExpectedSave(std::span<const std::uint8_t> input) {
  std::size_t length = QepHeaderBytes;
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    const Picture& picture = PictureTable[p];
    length += QepRecordHeaderBytes + QepPixelCount(picture.width, picture.height);
  }
  if (length > input.size()) Fault("the set loaded from fewer bytes than its records need");
  std::vector<std::uint8_t> bytes(input.begin(), input.begin() + static_cast<long>(length));
  std::copy(QepMagicV4.begin(), QepMagicV4.end(), bytes.begin());
  return bytes;
}

void PlayAndDraw() {
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    SelectedPicture = p;
    SelectPicture();
    AnimationTick();
    AnimationTick();
    ChooseFrame();
    if (FrameBlock.block.data() != PictureTable.at(PlayState.Current).block().data()) {
      Fault("the frame chosen is not the picture at Current");
    }
    DrawAtStage(PictureTable[p]);
  }
  // The editing commands on the last picture, then a pass with the changed links.
  LinkUp();
  SpeedUp();
  LinkDown();
  PreviousPicture();
  NextPicture();
  AnimationTick();
  ChooseFrame();
  DrawAtStage(PictureTable.at(PlayState.Current));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  ResetPictureSet();
  ResetSequencer();
  ResetVideo();
  PictureSetName = FuzzFile(input, "set.qep");
  const auto loadExit = RunToExit([] {
    ReadPictureSet();
  });
  if (loadExit) {
    // A wrong magic halts with status 1; a file that ends early is a read error.
    if (loadExit->status == 1 && loadExit->runtimeErrorCode == 0) return 0;
    RequireRuntimeError(*loadExit, {100});
    return 0;
  }
  if (PictureCount == 0) return 0;  // the start-up stops here: "No pictures found."

  // Saved before anything is edited, the set must come back as it was read.
  PictureSetName = FuzzFileName("saved.qep");
  if (const auto saveExit = RunToExit(SavePictureSet)) RequireRuntimeError(*saveExit, {});
  if (ReadBytes(PictureSetName) != ExpectedSave(input)) Fault("the save differs from the load");

  PlayAndDraw();
  return 0;
}
