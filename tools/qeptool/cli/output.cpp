#include "cli/output.h"

#include <cstdio>

#include "cli/progress.h"

namespace {

// One line as a terminal shows it: control bytes (from file names, manifests among them) are
// written as \xNN, so that no name can move the cursor, recolour the screen or start a line that
// looks like another message.
void WriteLine(std::string_view text, std::FILE* stream) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      std::fprintf(stream, "\\x%02X", byte);
    } else {
      std::fputc(c, stream);
    }
  }
  std::fputc('\n', stream);
}

}  // namespace

void PrintLine(std::string_view text) { WriteLine(text, stdout); }

void PrintError(std::string_view text) {
  std::fflush(stdout);  // keeps the two streams in order on a shared terminal
  ClearProgressLine();
  std::fputs("qeptool: ", stderr);
  WriteLine(text, stderr);
}
