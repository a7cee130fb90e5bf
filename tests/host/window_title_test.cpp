#include "hosts/sdl/window_title.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowTitle, TheSetsNameWithTheUnsavedMarkerInUtf8) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"set.qep ", "set.qep"},                          // saved
      {"set.qep*", "set.qep*"},                         // unsaved changes
      {"two  ", "two "},                                // only the marker goes
      {"caf\xC3\xA9.qep ", "caf\xC3\xA9.qep"},          // UTF-8 as typed
      {"caf\xE9.qep*", "caf\xEF\xBF\xBD.qep*"},         // Latin-1 byte
      {"\xC0\xAF\xED\xA0\x80 ", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF0\x9F\x8E\x9E", "\xF0\x9F\x8E\x9E"},         // four bytes
      {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},   // a character cut short
      {" ", "qepedit"},
      {"", "qepedit"},
  };
  for (const auto& [drawn, expected] : cases) EXPECT_EQ(WindowTitle(drawn), expected) << drawn;
}

}  // namespace
