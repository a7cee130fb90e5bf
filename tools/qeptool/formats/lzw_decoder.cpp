#include "formats/lzw_decoder.h"

#include <array>

namespace {

constexpr int MaxCodeBits = 12;
constexpr unsigned TableSize = 1u << MaxCodeBits;

class CodeReader {
public:
  explicit CodeReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // False at the end of the data.
  bool Next(int bits, unsigned& code) {
    while (held_ < bits) {
      if (at_ == bytes_.size()) return false;
      buffer_ |= std::uint32_t{bytes_[at_++]} << held_;
      held_ += 8;
    }
    code = buffer_ & ((1u << bits) - 1);
    buffer_ >>= bits;
    held_ -= bits;
    return true;
  }

private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  std::uint32_t buffer_ = 0;
  int held_ = 0;
};

}  // namespace

LzwDecoded LzwDecode(std::span<const std::uint8_t> codes, int minCodeSize, std::size_t pixels) {
  LzwDecoded out;
  out.indices.reserve(pixels);
  const unsigned clear = 1u << minCodeSize;
  const unsigned end = clear + 1;
  // An entry above `end` is the string of its prefix entry followed by its suffix index.
  std::array<std::uint16_t, TableSize> prefix{};
  std::array<std::uint8_t, TableSize> suffix{};
  std::array<std::uint8_t, TableSize> head{};  // the string's first index
  for (unsigned c = 0; c < clear; ++c) suffix[c] = head[c] = static_cast<std::uint8_t>(c);
  std::array<std::uint8_t, TableSize> string{};

  unsigned next = end + 1;
  int bits = minCodeSize + 1;
  constexpr unsigned None = TableSize;  // no previous code: right after a clear code
  unsigned previous = None;
  CodeReader reader(codes);
  unsigned code = 0;
  while (out.indices.size() < pixels && reader.Next(bits, code)) {
    if (code == clear) {
      next = end + 1;
      bits = minCodeSize + 1;
      previous = None;
      continue;
    }
    if (code == end) break;
    if (code > next || (code == next && previous == None)) {
      out.invalidCode = true;
      break;
    }
    // The code just about to be made is the previous string and that string's first index.
    const bool fresh = code == next;
    std::size_t length = 0;
    if (fresh) string[length++] = head[previous];
    for (unsigned c = fresh ? previous : code;; c = prefix[c]) {
      string[length++] = suffix[c];
      if (c < clear) break;
    }
    while (length > 0 && out.indices.size() < pixels) out.indices.push_back(string[--length]);
    if (previous != None && next < TableSize) {
      prefix[next] = static_cast<std::uint16_t>(previous);
      suffix[next] = fresh ? head[previous] : head[code];
      head[next] = head[previous];
      ++next;
      if (next == (1u << bits) && bits < MaxCodeBits) ++bits;
    }
    previous = code;
  }
  return out;
}
