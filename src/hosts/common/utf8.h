#pragma once
// Telling UTF-8 from other bytes, for names that pass through as the user typed them.
#include <cstddef>
#include <string_view>

// The length of the well-formed UTF-8 sequence that begins the text, or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text);
