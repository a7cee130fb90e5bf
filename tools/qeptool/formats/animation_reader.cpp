#include "formats/animation_reader.h"

#include <algorithm>
#include <string_view>

#include "cli/tool_error.h"
#include "formats/apng_reader.h"
#include "formats/gif_reader.h"
#include "formats/png_chunks.h"

AnimationKind DetectAnimation(std::span<const std::uint8_t> bytes) {
  const std::string_view start(reinterpret_cast<const char*>(bytes.data()),
                               std::min<std::size_t>(bytes.size(), 6));
  if (start == "GIF87a" || start == "GIF89a") return AnimationKind::Gif;
  if (bytes.size() >= PngFileSignature.size() &&
      std::equal(PngFileSignature.begin(), PngFileSignature.end(), bytes.begin())) {
    return AnimationKind::Png;
  }
  return AnimationKind::None;
}

Animation ReadAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                        const AnimationLimits& limits) {
  switch (DetectAnimation(bytes)) {
    case AnimationKind::Gif:
      return ReadGifAnimation(bytes, name, limits);
    case AnimationKind::Png:
      return ReadPngAnimation(bytes, name, limits);
    case AnimationKind::None:
      break;
  }
  throw ToolError{name + ": neither a GIF nor a PNG"};
}

void RequireCanvasWithin(std::uint32_t width, std::uint32_t height, const std::string& name,
                         const AnimationLimits& limits) {
  if (width > limits.maxSide || height > limits.maxSide) {
    throw ToolError{name + ": the canvas is " + std::to_string(width) + " x " +
                    std::to_string(height) + ", beyond the largest picture, " +
                    std::to_string(limits.maxSide) + " x " + std::to_string(limits.maxSide)};
  }
  if (width == 0 || height == 0) throw ToolError{name + ": the canvas has no pixels"};
}

void RequireAnotherFrame(std::size_t framesSoFar, const std::string& name,
                         const AnimationLimits& limits) {
  if (framesSoFar >= limits.maxFrames) {
    throw ToolError{name + ": more than " + std::to_string(limits.maxFrames) +
                    " frames, the most one chain of pictures can link"};
  }
}
