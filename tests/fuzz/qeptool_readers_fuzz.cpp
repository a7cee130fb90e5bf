// Fuzzes qeptool's readers of outside files; the first byte chooses the reader.
#include <cstdint>
#include <span>
#include <string_view>

#include "manifest.h"
#include "palette_formats.h"
#include "png_io.h"
#include "set_scan.h"
#include "tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  try {
    switch (data[0] % 5) {
      case 0:
        ScanSetFile(bytes);
        break;
      case 1:
        ParseManifest(text, "manifest");
        break;
      case 2:
        ParseGimpPalette(text, "palette");
        break;
      case 3:
        ParseJascPalette(text, "palette");
        break;
      default:
        DecodePng(bytes, "picture", 255);
        break;
    }
  } catch (const ToolError&) {
    // A refusal with a message is the expected outcome for most inputs.
  }
  return 0;
}
