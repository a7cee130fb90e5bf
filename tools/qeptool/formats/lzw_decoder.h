#pragma once
// GIF's variable-length-code LZW, read back: the counterpart of lzw_encoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct LzwDecoded {
  std::vector<std::uint8_t> indices;  // at most the pixels asked for; fewer when the codes end
  bool invalidCode = false;           // a code not yet in the table stopped the decoding
};

// Decodes the code stream (the sub-blocks' bytes joined) of an image of `pixels` pixels, codes
// starting at minCodeSize + 1 bits. A full table of 4,096 entries stays as it is until a clear
// code, as the format allows; decoding ends at the end code, at the end of the data, or once
// `pixels` indices are out.
LzwDecoded LzwDecode(std::span<const std::uint8_t> codes, int minCodeSize, std::size_t pixels);
