/*
 * Builds the desktop title in one pass over the drawn bytes.
 */
#include "window_title.h"

#include <cstddef>

#include "hosts/common/utf8.h"

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

}  // namespace

std::string WindowTitle(std::string_view drawn) {
  // Drops one blank at most, the marker's; a name's own trailing blank stays.
  if (!drawn.empty() && drawn.back() == ' ') drawn.remove_suffix(1);
  if (drawn.empty()) return "qepedit";
  std::string title;
  title.reserve(drawn.size());
  while (!drawn.empty()) {
    const std::size_t length = Utf8SequenceLength(drawn);
    if (length == 0) {
      title += Replacement;
      // Skips a single byte, so what follows is still read: FF 41 gives U+FFFD, then A.
      drawn.remove_prefix(1);
    } else {
      title += drawn.substr(0, length);
      drawn.remove_prefix(length);
    }
  }
  return title;
}
