#include "formats/palette_file.h"

#include "cli/files.h"
#include "cli/tool_error.h"
#include "formats/palette_formats.h"

Palette ReadPalette(const std::string& name) {
  if (name.empty()) throw UsageError("empty file name");
  return ParseRawPalette(ReadFileBytes(name), name);
}
