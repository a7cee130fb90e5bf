#pragma once
// The variable-length-code LZW of GIF image data.
#include <cstdint>
#include <span>
#include <vector>

// Compresses indices below 2^minCodeSize (2..8) into GIF's code stream, packed low bits first,
// without the sub-block framing. Where `or_else` (empty, or one per index) differs from the
// index, the pixel may be coded as either, whichever lets the strings grow longer.
std::vector<std::uint8_t> LzwEncode(std::span<const std::uint8_t> indices, int minCodeSize,
                                    std::span<const std::uint8_t> or_else = {});
