// The plain-words gloss for the page, which asks once the program has ended.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string>

#include "hosts/common/plain_words.h"

extern "C" {

// The gloss of the program's last console line `line` (UTF-8) and exit status, empty when there is
// none. The text lives in a fixed buffer: the program's own objects are gone by the time the page
// asks, and the next call replaces it.
EMSCRIPTEN_KEEPALIVE const char* qep_web_plain_words(const char* line, int status) {
  static std::array<char, 1024> text;
  const std::string gloss = PlainWords(line, status);
  const std::size_t length = std::min(gloss.size(), text.size() - 1);
  std::copy_n(gloss.data(), length, text.data());
  text[length] = '\0';
  return text.data();
}
}
