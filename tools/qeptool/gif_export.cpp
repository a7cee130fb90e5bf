/*
 * Turns the chain of pictures that starts at a given one into an animated GIF. Steps that last no
 * time are dropped, the canvas is sized to the largest picture left, and each step is drawn onto a
 * full canvas and paired with its delay. Frames are chosen through the shared PlayState and
 * FrameBlock, so drawing changes the player's state. The file is written only after all frames are
 * drawn and encoded.
 */
#include <algorithm>

#include "canvas.h"
#include "commands.h"
#include "export.h"
#include "files.h"
#include "gif_writer.h"
#include "pictures/picture_set.h"
#include "played_chain.h"
#include "progress.h"
#include "timing.h"

namespace {

FrameBlockRef FrameAt(std::uint8_t position) {
  // Current has to be set before ChooseFrame() runs, and FrameBlock read after it. Current is not
  // restored.
  PlayState.Current = position;
  ChooseFrame();
  return FrameBlock;
}

// The stage puts every frame's bottom-right pixel on one corner; a frame of no size would start
// just past it. The canvas's bottom-right corner plays that part.
FramePlacement OnCanvas(const FrameBlockRef& frame, std::uint16_t width, std::uint16_t height) {
  const FramePlacement stage = FrameTopLeft(frame);
  const FramePlacement corner = FrameTopLeft({});
  // If the corner were at x 320, a frame at stage x 256 on a canvas 64 wide would land at 256 -
  // 320 + 64 = 0.
  return {static_cast<std::int16_t>(stage.x - corner.x + width),
          static_cast<std::int16_t>(stage.y - corner.y + height)};
}

}  // namespace

void ExportChainGif(std::uint16_t from, const ExportColours& colours, const std::string& output) {
  const PlayedChain chain = ChainFromPicture(from);
  std::vector<ChainStep> shown;
  std::copy_if(chain.steps.begin(), chain.steps.end(), std::back_inserter(shown),
               [](const ChainStep& step) { return step.ticks > 0; });
  std::vector<std::uint16_t> positions;
  for (const ChainStep& step : shown) positions.push_back(step.position);
  RequireDrawable(positions);

  // Starting from 1 keeps the canvas from having no size. Width and height grow separately:
  // pictures of 40x10 and 16x32 give 40x32.
  std::uint16_t width = 1;
  std::uint16_t height = 1;
  for (const std::uint16_t p : positions) {
    width = std::max(width, PictureTable[p].width);
    height = std::max(height, PictureTable[p].height);
  }
  std::vector<std::uint32_t> ticks;
  // Taken from the filtered steps, so that delays[i] belongs to shown[i] below.
  for (const ChainStep& step : shown) ticks.push_back(step.ticks);
  const std::vector<std::uint16_t> delays = GifDelays_cs(ticks);

  std::vector<GifFrame> frames;
  Progress progress("export", "frames", shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    progress.Step(i);
    const FrameBlockRef frame = FrameAt(shown[i].position);
    const FramePlacement at = OnCanvas(frame, width, height);
    frames.push_back({DrawFrame(frame, width, height, at.x, at.y, colours.ink).pixels, delays[i]});
  }
  if (!chain.returnsHome) {
    PrintError("note: the chain from " + std::to_string(from) +
               " does not return to it; the GIF repeats the steps before its cycle too");
  }
  WriteFileBytes(output, EncodeAnimatedGif(width, height, WidenPalette(colours.palette), frames));
}
