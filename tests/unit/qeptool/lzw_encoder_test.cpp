#include "formats/lzw_encoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

struct Memory {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* to, int length) {
  auto* memory = static_cast<Memory*>(gif->UserData);
  const std::size_t n = std::min(memory->bytes.size() - memory->at, std::size_t(length));
  std::memcpy(to, memory->bytes.data() + memory->at, n);
  memory->at += n;
  return static_cast<int>(n);
}

// The pixels giflib decodes from the codes, put in a GIF of one row.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& codes, int minCodeSize,
                                 std::size_t pixels) {
  Memory memory;
  auto& b = memory.bytes;
  // Byte by byte: inserting a braced list draws a false -Warray-bounds from GCC 12 in Release.
  const auto word = [&](std::size_t v) {
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t(v >> 8));
  };
  b = {'G', 'I', 'F', '8', '9', 'a'};
  word(pixels);
  word(1);
  b.insert(b.end(), {std::uint8_t(0x80 | (minCodeSize - 1)), 0, 0});
  b.resize(b.size() + (std::size_t{3} << minCodeSize), 0);
  b.push_back(0x2C);
  word(0);
  word(0);
  word(pixels);
  word(1);
  b.insert(b.end(), {0, std::uint8_t(minCodeSize)});
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
    b.push_back(std::uint8_t(n));
    b.insert(b.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + n));
  }
  b.insert(b.end(), {0, 0x3B});
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1) {
    ADD_FAILURE() << "giflib cannot decode the codes";
    if (gif != nullptr) DGifCloseFile(gif, &error);
    return {};
  }
  std::vector<std::uint8_t> decoded(gif->SavedImages[0].RasterBits,
                                    gif->SavedImages[0].RasterBits + pixels);
  DGifCloseFile(gif, &error);
  return decoded;
}

struct Stream {
  const char* name;
  int minCodeSize;
  std::size_t pixels;
  unsigned colours;
  unsigned runLength;  // pixels a colour lasts
  bool alternatives;   // every third pixel may also be the last colour
};

class LzwEncoder : public testing::TestWithParam<Stream> {};

// Every pixel decodes to its index or, where it has one, to its alternative.
TEST_P(LzwEncoder, DecodesToTheIndicesOrTheirAlternatives) {
  const Stream& s = GetParam();
  std::mt19937 random(7);
  std::vector<std::uint8_t> indices(s.pixels), orElse;
  for (std::size_t i = 0; i < s.pixels; ++i) {
    indices[i] =
        i % s.runLength == 0 || i == 0 ? std::uint8_t(random() % s.colours) : indices[i - 1];
  }
  if (s.alternatives) {
    orElse = indices;
    for (std::size_t i = 0; i < s.pixels; i += 3) orElse[i] = std::uint8_t(s.colours - 1);
  }
  const std::vector<std::uint8_t> decoded =
      Decode(LzwEncode(indices, s.minCodeSize, orElse), s.minCodeSize, s.pixels);
  ASSERT_EQ(decoded.size(), s.pixels);
  for (std::size_t i = 0; i < s.pixels; ++i) {
    if (decoded[i] == indices[i] || (!orElse.empty() && decoded[i] == orElse[i])) continue;
    FAIL() << "pixel " << i << " is " << int(decoded[i]) << ", not " << int(indices[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LzwEncoder,
    testing::Values(Stream{"OnePixel", 2, 1, 2, 1, false},
                    Stream{"FewColoursPastEveryCodeWidth", 2, 5000, 4, 1, false},
                    Stream{"ManyColoursPastAFullDictionary", 8, 65025, 256, 1, false},
                    Stream{"LongRuns", 4, 65025, 16, 300, false},
                    Stream{"AlternativesPastAFullDictionary", 8, 65025, 200, 2, true},
                    Stream{"AlternativesInRuns", 3, 20000, 8, 40, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The coder keeps its table from one coding to the next: what one coding learnt must not show in
// another, not even once the table has been reused more often than it can tell codings apart.
TEST(LzwEncoderTable, CodingsDoNotSeeEachOthersStrings) {
  std::mt19937 random(3);
  std::vector<std::uint8_t> pattern(5000);
  for (std::uint8_t& p : pattern) p = std::uint8_t(random() % 4);
  const std::vector<std::uint8_t> alone = LzwEncode(pattern, 2);
  ASSERT_EQ(Decode(alone, 2, pattern.size()), pattern);

  std::vector<std::uint8_t> wide(300);
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = std::uint8_t(i * 7 % 256);
  LzwEncode(wide, 8);
  EXPECT_EQ(LzwEncode(pattern, 2), alone);
  // Strings the pattern has too, under other codes, then codings that learn nothing until the
  // table has gone round all its generations: the pattern's coding comes back to the decoy's.
  LzwEncode(std::vector<std::uint8_t>(pattern.rbegin(), pattern.rend()), 2);
  const std::vector<std::uint8_t> one = {1};
  for (int i = 0; i < (1 << 20) - 1; ++i) LzwEncode(one, 2);
  EXPECT_EQ(LzwEncode(pattern, 2), alone);
}

}  // namespace
