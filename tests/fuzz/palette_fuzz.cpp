// The palette loader on any file, then NearestColor of a colour from the input and of every entry
// of the loaded palette, which must find an equal entry at or below its own index.
//
// Input: red, green, blue, then the palette file.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/ports.h"
#include "screen/palette.h"

namespace {

bool SameEntry(const Palette& palette, std::size_t a, std::size_t b) {
  for (std::size_t c = 0; c < 3; ++c) {
    if (palette[a * 3 + c] != palette[b * 3 + c]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader input({data, size});
  const std::uint8_t red = input.Byte(), green = input.Byte(), blue = input.Byte();

  ResetPorts();
  Palette palette = DefaultPalette;
  const std::string paletteFile = FuzzFile(input.Rest(), "palette.col");
  if (const auto exit = RunToExit([&] { LoadPaletteFile(paletteFile, palette); })) {
    RequireRuntimeError(*exit, {100});  // shorter than 768 bytes
    return 0;
  }
  SetPalette(palette);
  if (NearestColor(red, green, blue, palette) == 255) Fault("entry 255 was chosen");
  for (std::size_t entry = 0; entry < 255; ++entry) {
    const std::size_t found = NearestColor(palette[entry * 3], palette[entry * 3 + 1],
                                           palette[entry * 3 + 2], palette);
    if (found > entry || !SameEntry(palette, found, entry)) {
      Fault("entry " + std::to_string(entry) + " matched entry " + std::to_string(found));
    }
  }
  return 0;
}
