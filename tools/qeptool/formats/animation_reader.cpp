/*
 * Tells a GIF from a PNG by its first bytes and passes the whole file to the matching reader,
 * which reports to the sink. The rest is shared by both readers, which use it in the same order
 * for every image: check the area before decoding, clip the rectangle, then warn if the clip came
 * out smaller.
 */
#include "formats/animation_reader.h"

#include <algorithm>
#include <string_view>

#include "cli/tool_error.h"
#include "formats/apng_reader.h"
#include "formats/gif_reader.h"
#include "formats/png_chunks.h"

AnimationKind DetectAnimation(std::span<const std::uint8_t> bytes) {
  // At most six bytes are viewed, so a shorter file simply compares unequal.
  const std::string_view start(reinterpret_cast<const char*>(bytes.data()),
                               std::min<std::size_t>(bytes.size(), 6));
  if (start == "GIF87a" || start == "GIF89a") return AnimationKind::Gif;
  // The size is tested first because std::equal reads as many bytes as the signature has.
  if (bytes.size() >= PngFileSignature.size() &&
      std::equal(PngFileSignature.begin(), PngFileSignature.end(), bytes.begin())) {
    return AnimationKind::Png;
  }
  return AnimationKind::None;
}

void ReadAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                   const ReadingChoices& choices, AnimationSink& sink) {
  switch (DetectAnimation(bytes)) {
    case AnimationKind::Gif:
      return ReadGifAnimation(bytes, name, choices, sink);
    case AnimationKind::Png:
      return ReadPngAnimation(bytes, name, sink);
    case AnimationKind::None:
      // Leaves the switch for the throw below; the other cases return.
      break;
  }
  throw ToolError{name + ": neither a GIF nor a PNG"};
}

FrameRectangle ClipToCanvas(std::uint64_t x, std::uint64_t y, std::uint64_t width,
                            std::uint64_t height, std::uint32_t canvasWidth,
                            std::uint32_t canvasHeight) {
  // This must come before the subtractions below, which are unsigned and would wrap for a start
  // beyond the canvas. With x 90, width 20 and a canvas 100 wide, the clipped width is min(20, 10)
  // = 10.
  if (x >= canvasWidth || y >= canvasHeight) return {};
  return {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
          static_cast<std::uint32_t>(std::min<std::uint64_t>(width, canvasWidth - x)),
          static_cast<std::uint32_t>(std::min<std::uint64_t>(height, canvasHeight - y))};
}

std::string ClippedFrameWarning(const std::string& name, std::size_t frame,
                                std::uint32_t canvasWidth, std::uint32_t canvasHeight) {
  return name + ": warning: image " + std::to_string(frame) + " reaches beyond the " +
         std::to_string(canvasWidth) + " x " + std::to_string(canvasHeight) +
         " canvas; the part outside is left out";
}

void RequireFrameWithinCanvasArea(std::uint64_t width, std::uint64_t height,
                                  std::uint32_t canvasWidth, std::uint32_t canvasHeight,
                                  const std::string& frameName) {
  // Only the areas are compared: 200 x 50 passes on a 100 x 100 canvas and is clipped later. The
  // product of two 32-bit sizes fits in 64 bits.
  if (width * height > std::uint64_t{canvasWidth} * canvasHeight) {
    throw ToolError{frameName + " is " + std::to_string(width) + " x " + std::to_string(height) +
                    ", more pixels than the " + std::to_string(canvasWidth) + " x " +
                    std::to_string(canvasHeight) + " canvas"};
  }
}
