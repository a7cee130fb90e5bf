// qeptool's palette readers on any file, chosen from its content as the palette command does; a
// palette read from a text format must come back the same through either text format.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "cli/tool_error.h"
#include "formats/palette_formats.h"
#include "formats/png_io.h"
#include "fuzz/fuzz_support.h"

namespace {

void RequireRoundTrip(const Palette& palette) {
  const std::string gimp = FormatGimpPalette(palette, "fuzz");
  const std::string jasc = FormatJascPalette(palette);
  try {
    if (NarrowPalette(ParseGimpPalette(gimp, "out.gpl")) != palette ||
        NarrowPalette(ParseJascPalette(jasc, "out.pal")) != palette) {
      Fault("a palette written and read back differs");
    }
  } catch (const ToolError& error) {
    Fault("a written palette is refused: " + error.message);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    switch (DetectPaletteFormat(bytes)) {
      case PaletteFormat::Gimp:
        RequireRoundTrip(NarrowPalette(ParseGimpPalette(text, "in.gpl")));
        break;
      case PaletteFormat::Jasc:
        RequireRoundTrip(NarrowPalette(ParseJascPalette(text, "in.pal")));
        break;
      case PaletteFormat::Png: {
        const PngImage image = DecodePng(bytes, "in.png", 0);
        if (image.plte.size() > 768 || image.plte.size() % 3 != 0) Fault("a PLTE chunk out of shape");
        break;
      }
      case PaletteFormat::Act: {
        if (size != PaletteFileBytes) Fault("an 8-bit palette that is not 768 bytes");
        Rgb8Palette wide{};
        std::copy_n(bytes.begin(), wide.size(), wide.begin());
        RequireRoundTrip(NarrowPalette(wide));
        break;
      }
      case PaletteFormat::Raw:
        // The editor's own file: only its first 768 bytes count (palette_fuzz reads it).
        if (size >= 768) {
          Palette palette{};
          std::copy_n(bytes.begin(), 768, palette.begin());
          for (std::uint8_t& c : palette) c &= 0x3F;
          RequireRoundTrip(palette);
        }
        break;
    }
  } catch (const ToolError& error) {
    if (error.message.empty()) Fault("a refusal without a message");
  }
  return 0;
}
