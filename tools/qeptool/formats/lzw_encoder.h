#pragma once
// The variable-length-code LZW of GIF image data.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Compresses indices below 2^minCodeSize (2..8) into GIF's code stream, packed low bits first,
// without the sub-block framing. Where `or_else` (empty, or one per index) differs from the
// index, the pixel may be coded as either, whichever lets the strings grow longer.
// Empty when the codes would take more than most_bytes: a caller looking for the smallest of
// several codings need not finish the ones already too large.
std::vector<std::uint8_t> LzwEncode(std::span<const std::uint8_t> indices, int minCodeSize,
                                    std::span<const std::uint8_t> or_else = {},
                                    std::size_t most_bytes = SIZE_MAX);
