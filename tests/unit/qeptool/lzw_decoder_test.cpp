#include "formats/lzw_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "formats/lzw_encoder.h"

namespace {

// Codes packed low bits first.
class CodeWriter {
public:
  void Put(unsigned code, int bits) {
    buffer_ |= std::uint64_t{code} << held_;
    held_ += bits;
    while (held_ >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(buffer_));
      buffer_ >>= 8;
      held_ -= 8;
    }
  }
  std::vector<std::uint8_t> Finish() {
    if (held_ > 0) bytes.push_back(static_cast<std::uint8_t>(buffer_));
    return bytes;
  }
  std::vector<std::uint8_t> bytes;

private:
  std::uint64_t buffer_ = 0;
  int held_ = 0;
};

// A plain LZW coder that sends one clear code first and never again: once the table is full it
// goes on with the strings it has, at 12 bits, as the format allows.
std::vector<std::uint8_t> EncodeWithoutClears(const std::vector<std::uint8_t>& indices,
                                              int minCodeSize) {
  const unsigned clear = 1u << minCodeSize;
  std::map<std::pair<unsigned, std::uint8_t>, unsigned> table;
  unsigned next = clear + 2;
  int bits = minCodeSize + 1;
  CodeWriter out;
  out.Put(clear, bits);
  unsigned string = indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const auto found = table.find({string, indices[i]});
    if (found != table.end()) {
      string = found->second;
      continue;
    }
    out.Put(string, bits);
    if (next < 4096) {
      table[{string, indices[i]}] = next++;
      // The decoder makes its entry one code later, so it widens when `next` passes 2^bits.
      if (next > (1u << bits) && bits < 12) ++bits;
    }
    string = indices[i];
  }
  out.Put(string, bits);
  out.Put(clear + 1, bits);
  return out.Finish();
}

std::vector<std::uint8_t> RandomIndices(std::size_t count, int minCodeSize, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> indices(count);
  // Runs of repeated short patterns make long strings as well as new ones.
  for (std::size_t i = 0; i < count; ++i) {
    indices[i] = random() % 4 == 0 ? static_cast<std::uint8_t>(random() % (1u << minCodeSize))
                                   : indices[i == 0 ? 0 : (i - 1) / 2];
  }
  return indices;
}

TEST(LzwDecoder, GivesBackWhatTheEncoderCodedAtEveryCodeSize) {
  for (int size = 2; size <= 8; ++size) {
    const std::vector<std::uint8_t> indices = RandomIndices(20000, size, static_cast<unsigned>(size));
    const LzwDecoded decoded = LzwDecode(LzwEncode(indices, size), size, indices.size());
    EXPECT_FALSE(decoded.invalidCode) << size;
    EXPECT_EQ(decoded.indices, indices) << size;
  }
}

TEST(LzwDecoder, ReadsOnWithAFullTableAndNoClearCode) {
  const std::vector<std::uint8_t> indices = RandomIndices(60000, 8, 7);
  const std::vector<std::uint8_t> codes = EncodeWithoutClears(indices, 8);
  const LzwDecoded decoded = LzwDecode(codes, 8, indices.size());
  EXPECT_FALSE(decoded.invalidCode);
  EXPECT_EQ(decoded.indices, indices);
}

TEST(LzwDecoder, StopsAtTheEndOfItsDataAnInvalidCodeOrThePixelsAsked) {
  const std::vector<std::uint8_t> indices = RandomIndices(500, 4, 3);
  const std::vector<std::uint8_t> codes = LzwEncode(indices, 4);
  // Fewer pixels asked than coded.
  EXPECT_EQ(LzwDecode(codes, 4, 100).indices,
            std::vector<std::uint8_t>(indices.begin(), indices.begin() + 100));
  // Data cut short: what came before it.
  const LzwDecoded cut = LzwDecode(std::span(codes).first(codes.size() / 2), 4, indices.size());
  EXPECT_FALSE(cut.invalidCode);
  ASSERT_LT(cut.indices.size(), indices.size());
  EXPECT_TRUE(std::equal(cut.indices.begin(), cut.indices.end(), indices.begin()));
  // With 2-bit indices: clear (4), literal 1, then 7, two beyond the next entry (6).
  CodeWriter invalid;
  for (const unsigned code : {4u, 1u, 7u}) invalid.Put(code, 3);
  const LzwDecoded refused = LzwDecode(invalid.Finish(), 2, 10);
  EXPECT_TRUE(refused.invalidCode);
  EXPECT_EQ(refused.indices, std::vector<std::uint8_t>{1});
}

}  // namespace
