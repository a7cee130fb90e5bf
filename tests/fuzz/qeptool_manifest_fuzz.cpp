// qeptool's manifest reader on any text; a manifest it accepts must be written out and read back
// as the same manifest.
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/tool_error.h"
#include "formats/manifest.h"
#include "fuzz/fuzz_support.h"

namespace {

// The picture counts are compared before the loop, which indexes both lists by the same i and
// would otherwise run past the shorter one. A field added to the manifest must be added here too,
// or its loss in writing goes unnoticed.
bool SamePictures(const Manifest& a, const Manifest& b) {
  if (a.headerExtra != b.headerExtra || a.magic != b.magic || a.trailingFile != b.trailingFile ||
      a.pictures.size() != b.pictures.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.pictures.size(); ++i) {
    const ManifestPicture &p = a.pictures[i], &q = b.pictures[i];
    if (p.file != q.file || p.next != q.next || p.speed != q.speed || p.extra != q.extra ||
        p.sizeGiven != q.sizeGiven || p.width != q.width || p.height != q.height) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Manifest manifest;
  try {
    // The name passed in must begin each refusal, colon included, as the handler checks.
    manifest = ParseManifest(text, "manifest.txt");
  } catch (const ToolError& error) {
    if (!error.message.starts_with("manifest.txt:")) Fault("a refusal that does not name the file");
    return 0;
  }
  const std::string written = FormatManifest(manifest);
  try {
    // Parsing again under another name tells a refusal of the written text from one of the input.
    if (!SamePictures(ParseManifest(written, "written.txt"), manifest)) {
      Fault("the manifest read back differs:\n" + written);
    }
  } catch (const ToolError& error) {
    Fault("the written manifest is refused: " + error.message + "\n" + written);
  }
  return 0;
}
