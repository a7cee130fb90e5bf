// qeptool's reader of animated GIFs and PNGs on any bytes, and the set made of what it accepts:
// the pictures within the limits, every frame and picture whole.
#include <cstdint>
#include <span>

#include "cli/tool_error.h"
#include "fuzz/fuzz_support.h"
#include "sets/animation_import.h"
#include "sets/animation_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    // The 255 and 256 given as limits are the bounds that the next check holds the canvas sides
    // and the frame count to, so the two places must change together.
    const Animation animation =
        ImportAnimation({data, size}, "anim", {}, {255, 256, std::uint64_t{1} << 22});
    // One count serves both checks: a frame holds four bytes per pixel, a set's picture one. A 255
    // x 255 canvas gives 65025 pixels, so 260100 bytes of rgba.
    const std::size_t area = std::size_t{animation.width} * animation.height;
    if (animation.width == 0 || animation.height == 0 || animation.width > 255 ||
        animation.height > 255 || animation.frames.empty() || animation.frames.size() > 256) {
      Fault("a canvas of " + std::to_string(animation.width) + " x " +
            std::to_string(animation.height) + " with " + std::to_string(animation.frames.size()) +
            " frames");
    }
    for (const AnimationFrame& frame : animation.frames) {
      if (frame.rgba.size() != area * 4)
        Fault("a frame of " + std::to_string(frame.rgba.size()) + " bytes");
    }
    // Conversion may neither drop nor merge frames: each must give one picture and one speed.
    const AnimationSet set = SetFromAnimation(animation, {}, 256, "anim");
    if (set.pictures.size() != animation.frames.size() ||
        set.speeds.size() != set.pictures.size()) {
      Fault("pictures and speeds do not match the frames");
    }
    for (const std::vector<std::uint8_t>& pixels : set.pictures) {
      if (pixels.size() != area) Fault("a picture of " + std::to_string(pixels.size()) + " pixels");
    }
  } catch (const ToolError& error) {
    // Refusing the bytes is a valid result, but only with a message.
    if (error.message.empty()) Fault("a refusal without a message");
  }
  return 0;
}
