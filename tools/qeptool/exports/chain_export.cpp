/*
 * Renders the chain of pictures played from one position and writes it as an animated GIF or PNG.
 * ExportChain gets the steps, DrawChain paints each step that lasts any time on a canvas of one
 * common size, and one of the two encoders turns the tick counts into its format's delays. Frames
 * are chosen through the program's own play state, so an export moves that state. The encoders
 * move the pixels out of the DrawnChain, which can therefore be encoded only once.
 */
#include "cli/output.h"
#include "exports/chain_export.h"

#include <algorithm>

#include "cli/files.h"
#include "cli/progress.h"
#include "formats/apng_writer.h"
#include "formats/gif_writer.h"
#include "pictures/picture_set.h"
#include "sets/canvas.h"
#include "sets/played_chain.h"
#include "sets/timing.h"

namespace {

// ChooseFrame works on globals: it reads the position from PlayState.Current and leaves its choice
// in FrameBlock. The order of these lines matters, and PlayState.Current keeps the new position
// afterwards.
FrameBlockRef FrameAt(std::uint8_t position) {
  PlayState.Current = position;
  ChooseFrame();
  return FrameBlock;
}

// The stage puts every frame's bottom-right pixel on one corner; a frame of no size would start
// just past it. The canvas's bottom-right corner plays that part.
FramePlacement OnCanvas(const FrameBlockRef& frame, std::uint16_t width, std::uint16_t height) {
  // Only the distance between the two stage positions counts, so the stage's own place cancels
  // out. A 16 x 10 frame lies 16 left of and 10 above the corner, which on a 40 x 30 canvas puts
  // it at (24, 20).
  const FramePlacement stage = FrameTopLeft(frame);
  const FramePlacement corner = FrameTopLeft({});
  return {static_cast<std::int16_t>(stage.x - corner.x + width),
          static_cast<std::int16_t>(stage.y - corner.y + height)};
}

// The size starts at 1 x 1, so the canvas has a pixel even if no step is shown or all pictures are
// empty. Entry i of ticks belongs to entry i of frames.
struct DrawnChain {
  std::uint16_t width = 1;
  std::uint16_t height = 1;
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<std::uint32_t> ticks;
};

DrawnChain DrawChain(const PlayedChain& chain, std::uint8_t background) {
  std::vector<ChainStep> shown;
  // A step of 0 ticks is never on screen, so it gets no frame and its picture affects neither the
  // size check nor the canvas.
  std::copy_if(chain.steps.begin(), chain.steps.end(), std::back_inserter(shown),
               [](const ChainStep& step) { return step.ticks > 0; });
  std::vector<std::uint16_t> positions;
  for (const ChainStep& step : shown) positions.push_back(step.position);
  RequireDrawable(positions);

  DrawnChain drawn;
  // Width and height are maximised separately: pictures of 40 x 10 and 8 x 30 need a canvas of 40
  // x 30. This must be finished before the first frame is drawn, as each frame's place depends on
  // the final size.
  for (const std::uint16_t p : positions) {
    drawn.width = std::max(drawn.width, PictureTable[p].width);
    drawn.height = std::max(drawn.height, PictureTable[p].height);
  }
  Progress progress("export", "frames", shown.size());
  for (const ChainStep& step : shown) {
    progress.Step(drawn.frames.size());
    const FrameBlockRef frame = FrameAt(step.position);
    const FramePlacement at = OnCanvas(frame, drawn.width, drawn.height);
    drawn.frames.push_back(
        DrawFrame(frame, drawn.width, drawn.height, at.x, at.y, background).pixels);
    drawn.ticks.push_back(step.ticks);
  }
  return drawn;
}

std::vector<std::uint8_t> EncodeGif(DrawnChain& drawn, const ExportColours& colours,
                                    const ChainExport& how) {
  const std::vector<std::uint16_t> delays = GifDelays_cs(drawn.ticks);
  std::vector<GifFrame> frames;
  const std::size_t shortOnes = static_cast<std::size_t>(std::count_if(
      delays.begin(), delays.end(), [](std::uint16_t d) { return d < ShortestGifDelay_cs; }));
  if (how.exact) {
    for (std::size_t i = 0; i < delays.size(); ++i) {
      frames.push_back({std::move(drawn.frames[i]), delays[i]});
    }
    // A single frame has nothing to follow it, so its short delay cannot slow the playback and no
    // warning is given.
    if (shortOnes > 0 && delays.size() > 1) {
      PrintError("warning: " + std::to_string(shortOnes) +
                 " frames last less than 2 hundredths of a second; browsers and most viewers "
                 "show them for 10, so the GIF plays slower than the editor");
    }
  } else {
    // Each kept index refers to the unmerged frames and may occur only once, because its pixels
    // are moved out here.
    for (const KeptFrame& kept : MergeShortFrames(delays)) {
      frames.push_back({std::move(drawn.frames[kept.index]), kept.delay_cs});
    }
  }
  return EncodeAnimatedGif(drawn.width, drawn.height, WidenPalette(colours.palette),
                           std::move(frames), how.zero);
}

// Delays are in milliseconds here, and each drawn frame is kept with its own delay: nothing is
// merged and how.exact plays no part.
std::vector<std::uint8_t> EncodeApng(DrawnChain& drawn, const ExportColours& colours,
                                     const ChainExport& how) {
  const std::vector<std::uint16_t> delays = ApngDelays_ms(drawn.ticks);
  std::vector<ApngFrame> frames;
  for (std::size_t i = 0; i < delays.size(); ++i) {
    frames.push_back({std::move(drawn.frames[i]), delays[i]});
  }
  return EncodeAnimatedPng(drawn.width, drawn.height, WidenPalette(colours.palette), frames,
                           how.zero);
}

}  // namespace

void ExportChain(std::uint16_t from, const ExportColours& colours, const ChainExport& how,
                 const std::string& output) {
  const PlayedChain chain = ChainFromPicture(from);
  // The canvas around a smaller frame is filled with this colour. For a transparent export it must
  // be 0, the one entry the encoder makes see-through, or a frame would sit in a solid box.
  const std::uint8_t background = how.zero == ColourZero::Transparent ? 0 : colours.ink;
  DrawnChain drawn = DrawChain(chain, background);
  // If 3 leads to 5, 5 to 6 and 6 back to 5, the editor goes on with 5, 6, while the looping file
  // starts again at 3.
  if (!chain.returnsHome) {
    PrintError("note: the chain from " + std::to_string(from) +
               " does not return to it; the animation repeats the steps before its cycle too");
  }
  const std::vector<std::uint8_t> bytes = how.format == ChainFormat::Apng
                                              ? EncodeApng(drawn, colours, how)
                                              : EncodeGif(drawn, colours, how);
  // The file is added only once the encoding is complete, so an error thrown before this point
  // leaves the output untouched.
  OutputFiles files;
  files.Add(output, bytes);
  files.Commit();
}
