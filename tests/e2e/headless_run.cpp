/*
 * Starts the headless editor through the shared process helper and turns its PNG shots into rows
 * of palette indices with their palette.
 */
#include "headless_run.h"

#include <png.h>

#include "support/png_reading.h"
#include "support/process_run.h"

namespace fs = std::filesystem;

ProcessResult RunHeadless(const fs::path& folder, const std::vector<std::string>& args,
                          const std::string& shellPrefix) {
  // An exec with only a redirection changes the shell itself, so the editor inherits the empty
  // standard input.
  return RunProcess(QEP_HEADLESS, folder, args, "exec </dev/null; " + shellPrefix);
}

Shot ReadShot(const fs::path& file) {
  const StoredPng png = ReadStoredPng(file);
  const bool indexed = png.width == 320 && png.height == 200 && png.bitDepth == 8 &&
                       png.colorType == PNG_COLOR_TYPE_PALETTE && !png.palette.empty();
  if (!indexed) return {};
  return {png.rows, png.palette};
}
