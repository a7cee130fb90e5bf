#pragma once
// Text from files shown on a terminal without the terminal acting on it.
#include <string>
#include <string_view>

// Control bytes (below 0x20, and 0x7F) as \xNN; everything else, UTF-8 included, as it is.
std::string Printable(std::string_view text);
