#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The font source: settings "first-code N", "glyph-height N", optionally "header-byte N", then
// one block per character code in ascending order from first-code: "glyph CODE [label]" followed
// by glyph-height rows of '.' (clear) and '#' (set), 1 to 8 columns, the same in every row. The
// row length is the glyph's width.
std::vector<std::uint8_t> CompileFont(const std::string& sourceName);

// The pointer source: "colour C INDEX" lines giving the palette index that character C stands
// for, then the image rows, all of one length.
std::vector<std::uint8_t> CompilePointer(const std::string& sourceName);
