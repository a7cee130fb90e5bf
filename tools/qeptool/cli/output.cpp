#include "cli/output.h"

#include <cstdio>

#include "cli/progress.h"

void PrintLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintError(std::string_view text) {
  std::fflush(stdout);  // keeps the two streams in order on a shared terminal
  ClearProgressLine();
  std::fputs("qeptool: ", stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}
