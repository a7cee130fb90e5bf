// qeptool's PNG reader on any bytes, as build reads the pictures of a manifest: an image it
// accepts with pixels holds one index per pixel, each within its bit depth.
#include <algorithm>
#include <cstdint>
#include <span>

#include "cli/tool_error.h"
#include "formats/png_io.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const PngImage image = DecodePng({data, size}, "picture.png", 65535);
    const auto withinDepth = [&](std::uint8_t index) { return index >> image.bitDepth == 0; };
    if (!image.pixels.empty() &&
        (!image.IsIndexed() || image.pixels.size() > 65535 ||
         image.pixels.size() != std::size_t{image.width} * image.height ||
         (image.bitDepth < 8 &&
          !std::all_of(image.pixels.begin(), image.pixels.end(), withinDepth)))) {
      Fault("pixels of a " + image.Kind() + " image " + std::to_string(image.width) + " x " +
            std::to_string(image.height) + " held in " + std::to_string(image.pixels.size()) +
            " bytes");
    }
  } catch (const ToolError& error) {
    if (error.message.empty()) Fault("a refusal without a message");
  }
  return 0;
}
