// The set file's codec on any bytes, and the editor's probe and load on the same bytes as a file:
// what the codec parses must write back as the bytes it was read from; the editor must get a set
// into its tables exactly when the codec calls it loadable, with the codec's records, and save it
// as the codec writes it. Then what the editor does with a loaded set: a pass of the sequencer
// from every picture with each picture drawn at the stage position, and the editing commands.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"
#include "pictures/set_codec.h"
#include "platform/video.h"
#include "screen/image_blocks.h"
#include "support/temp_folder.h"

namespace {

void CheckTheCodec(std::span<const std::uint8_t> input, const ParsedSet& parsed) {
  for (const SetProblem& problem : parsed.problems) {
    if (problem.message.empty()) Fault("a problem without a message");
  }
  const bool whole = parsed.end == SetEnd::AllRecords;
  if (whole && SetFileBytes(parsed.set) != std::vector(input.begin(), input.end())) {
    Fault("the set written back differs from the bytes it was parsed from");
  }
  // The header and the first record alone parse as the whole does, that far.
  if (whole && !parsed.set.records.empty()) {
    const auto firstEnd = static_cast<std::size_t>(ParseSet(input, input.size(), 1).recordsEnd);
    const ParsedSet first = ParseSet(input.first(firstEnd), input.size(), 1);
    const SetRecord& a = first.set.records.at(0);
    const SetRecord& b = parsed.set.records[0];
    if (first.end != SetEnd::RecordLimit && parsed.count > 1) Fault("a prefix read as a whole");
    if (a.width != b.width || a.height != b.height || a.pixels.data() != b.pixels.data()) {
      Fault("the first record parses differently from a prefix");
    }
  }
  // A stream gives up the header and the records, and nothing after them.
  std::size_t at = 0;
  const SetBytes streamed = ReadSetFromStream([&](std::span<std::uint8_t> into) {
    const std::size_t count = std::min(into.size(), input.size() - at);
    std::copy_n(input.begin() + static_cast<long>(at), count, into.begin());
    at += count;
    return count;
  });
  std::size_t expected = input.size();  // a stream that ends early is read to its end
  if (whole) expected = static_cast<std::size_t>(parsed.recordsEnd);
  if (parsed.end == SetEnd::WrongMagic) expected = std::min(input.size(), QepHeaderBytes);
  if (streamed.length != expected) Fault("the stream was read beyond the records or short of them");
}

void DrawAtStage(const Picture& picture) {
  const FramePlacement at = FrameTopLeft({picture.block(), picture.width, picture.height});
  DrawPixelBlock(at.x, at.y, picture.block());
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

void CheckTheTables(const ParsedSet& parsed) {
  if (PictureCount != parsed.count || PictureTable.size() != parsed.set.records.size()) {
    Fault("the editor and the codec count differently");
  }
  for (std::size_t p = 0; p < parsed.set.records.size(); ++p) {
    const SetRecord& record = parsed.set.records[p];
    const auto pixels = RecordPixels(PictureTable[p]);
    if (PictureTable[p].width != record.width || PictureTable[p].height != record.height ||
        FrameTable[p].Next != record.next || FrameTable[p].Speed != record.speed ||
        FrameTable[p].Extra != record.extra ||
        !std::equal(pixels.begin(), pixels.end(), record.pixels.begin(), record.pixels.end())) {
      Fault("a picture in the tables differs from its record");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const ParsedSet parsed = ParseSet(input);
  CheckTheCodec(input, parsed);

  ResetPictureSet();
  ResetSequencer();
  ResetVideo();
  PictureSetName = FuzzFile(input, "set.qep");
  const auto loadExit = RunToExit([] { ReadPictureSet(); });
  const bool loaded = !loadExit && PictureCount != 0;  // the start-up refuses an empty set
  if (loaded != parsed.Loadable()) Fault("the editor's load and the codec disagree on loading");
  if (loadExit) {
    // A wrong magic halts with status 1; a file that ends early is a read error.
    if (loadExit->status == 1 && loadExit->runtimeErrorCode == 0) {
      if (parsed.end != SetEnd::WrongMagic) Fault("a wrong magic the codec does not see");
      return 0;
    }
    RequireRuntimeError(*loadExit, {100});
    return 0;
  }
  if (!loaded) return 0;
  CheckTheTables(parsed);

  // Saved before anything is edited, the set must come back as the codec writes it: version 4,
  // without trailing bytes.
  PictureSetName = FuzzFileName("saved.qep");
  if (const auto saveExit = RunToExit(SavePictureSet)) RequireRuntimeError(*saveExit, {});
  SetModel expected = parsed.set;
  expected.magic = QepMagicV4;
  expected.trailing = {};
  if (ReadBytes(PictureSetName) != SetFileBytes(expected)) Fault("the save differs from the load");

  PlayAndDraw();
  return 0;
}
