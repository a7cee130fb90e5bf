#include "lzw_encoder.h"

#include <array>

namespace {

constexpr int MaxCodeBits = 12;
constexpr unsigned MaxCodes = 1u << MaxCodeBits;
// Twice the code space keeps the probe chains short.
constexpr int HashBits = 13;
constexpr unsigned HashSize = 1u << HashBits;
// How many strings the search for the longest match may try from one place; the choices
// multiply with every pixel that may be coded either way.
constexpr int SearchBudget = 256;

class BitPacker {
public:
  explicit BitPacker(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(unsigned code, int bits) {
    buffer_ |= std::uint32_t{code} << pending_;
    pending_ += bits;
    while (pending_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
      buffer_ >>= 8;
      pending_ -= 8;
    }
  }
  void Finish() {
    if (pending_ > 0) out_.push_back(static_cast<std::uint8_t>(buffer_ & 0xFF));
  }

private:
  std::vector<std::uint8_t>& out_;
  std::uint32_t buffer_ = 0;
  int pending_ = 0;
};

// The strings known so far: each is a shorter one's code and one more index.
class Dictionary {
public:
  Dictionary() { Clear(); }
  void Clear() { keys_.fill(Empty); }
  // The code of the string `prefix` + `symbol`, or -1.
  int Find(unsigned prefix, unsigned symbol) const { return codes_[Slot(prefix, symbol)]; }
  void Add(unsigned prefix, unsigned symbol, unsigned code) {
    const unsigned slot = Slot(prefix, symbol);
    keys_[slot] = Key(prefix, symbol);
    codes_[slot] = static_cast<int>(code);
  }

private:
  static constexpr std::uint32_t Empty = 0xFFFFFFFF;
  static std::uint32_t Key(unsigned prefix, unsigned symbol) {
    return std::uint32_t{prefix} << 8 | symbol;
  }
  unsigned Slot(unsigned prefix, unsigned symbol) const {
    const std::uint32_t key = Key(prefix, symbol);
    // Multiplying by a constant near 2^32 / golden ratio spreads neighbouring keys apart.
    unsigned slot = (key * 2654435761u) >> (32 - HashBits);
    while (keys_[slot] != Empty && keys_[slot] != key) slot = (slot + 1) & (HashSize - 1);
    if (keys_[slot] == Empty) codes_[slot] = -1;
    return slot;
  }
  std::array<std::uint32_t, HashSize> keys_;
  mutable std::array<int, HashSize> codes_;
};

struct Match {
  unsigned code = 0;
  std::size_t length = 0;
  std::uint8_t first = 0;  // the index the string starts with
};

// The longest known string that the pixels from `at` on can be coded as, each pixel as its
// index or its alternative.
class MatchSearch {
public:
  MatchSearch(const Dictionary& dictionary, std::span<const std::uint8_t> indices,
              std::span<const std::uint8_t> orElse)
      : dictionary_(dictionary), indices_(indices), orElse_(orElse) {}

  // The string the decoder will learn from the code to be written: the last one written and the
  // index this one starts with. Only the search knows that index, and so only it can use it.
  void SetPending(bool pending, unsigned prefix, unsigned code) {
    pending_ = pending;
    pendingPrefix_ = prefix;
    pendingCode_ = code;
  }

  Match From(std::size_t at) {
    at_ = at;
    budget_ = SearchBudget;
    best_ = {indices_[at], 1, indices_[at]};
    Walk(indices_[at], at + 1, indices_[at]);
    if (Alternative(at) != indices_[at]) {
      const std::uint8_t other = Alternative(at);
      if (best_.length == 1) best_ = {other, 1, other};
      Walk(other, at + 1, other);
    }
    return best_;
  }

private:
  std::uint8_t Alternative(std::size_t i) const { return orElse_.empty() ? indices_[i] : orElse_[i]; }

  void Walk(unsigned code, std::size_t next, std::uint8_t first) {
    if (next >= indices_.size() || --budget_ < 0) return;
    const std::uint8_t choices[2] = {indices_[next], Alternative(next)};
    for (int c = 0; c < (choices[1] == choices[0] ? 1 : 2); ++c) {
      const int longer = pending_ && code == pendingPrefix_ && choices[c] == first
                             ? static_cast<int>(pendingCode_)
                             : dictionary_.Find(code, choices[c]);
      if (longer < 0) continue;
      const std::size_t length = next + 1 - at_;
      if (length > best_.length) best_ = {static_cast<unsigned>(longer), length, first};
      Walk(static_cast<unsigned>(longer), next + 1, first);
    }
  }

  const Dictionary& dictionary_;
  std::span<const std::uint8_t> indices_;
  std::span<const std::uint8_t> orElse_;
  std::size_t at_ = 0;
  bool pending_ = false;
  unsigned pendingPrefix_ = 0;
  unsigned pendingCode_ = 0;
  Match best_;
  int budget_ = 0;
};

}  // namespace

namespace {

// The classic encoder, for pixels with one way each.
std::vector<std::uint8_t> EncodeFixed(std::span<const std::uint8_t> indices, int minCodeSize) {
  const unsigned clear = 1u << minCodeSize;
  const unsigned end = clear + 1;
  std::vector<std::uint8_t> out;
  out.reserve(indices.size() / 2 + 16);
  BitPacker packer(out);
  Dictionary dictionary;
  unsigned next = end + 1;
  int codeBits = minCodeSize + 1;
  packer.Put(clear, codeBits);
  // A decoder widens its codes once the code it will add next no longer fits.
  const auto added = [&] {
    if (next == 1u << codeBits && codeBits < MaxCodeBits) ++codeBits;
    ++next;
  };
  unsigned prefix = indices.empty() ? 0 : indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const unsigned symbol = indices[i];
    const int longer = dictionary.Find(prefix, symbol);
    if (longer >= 0) {
      prefix = static_cast<unsigned>(longer);
      continue;
    }
    packer.Put(prefix, codeBits);
    if (next < MaxCodes) {
      dictionary.Add(prefix, symbol, next);
      added();
    } else {
      packer.Put(clear, codeBits);
      dictionary.Clear();
      next = end + 1;
      codeBits = minCodeSize + 1;
    }
    prefix = symbol;
  }
  if (!indices.empty()) {
    packer.Put(prefix, codeBits);
    added();
  }
  packer.Put(end, codeBits);
  packer.Finish();
  return out;
}

}  // namespace

std::vector<std::uint8_t> LzwEncode(std::span<const std::uint8_t> indices, int minCodeSize,
                                    std::span<const std::uint8_t> or_else) {
  if (or_else.empty()) return EncodeFixed(indices, minCodeSize);
  const unsigned clear = 1u << minCodeSize;
  const unsigned end = clear + 1;
  std::vector<std::uint8_t> out;
  out.reserve(indices.size() / 2 + 16);
  BitPacker packer(out);
  Dictionary dictionary;
  MatchSearch search(dictionary, indices, or_else);

  unsigned next = end + 1;
  int codeBits = minCodeSize + 1;
  packer.Put(clear, codeBits);
  // The string that the code just written makes with the first index of the next one: the
  // decoder learns it only once it reads that next code, and so does the dictionary here.
  bool pending = false;
  unsigned pendingPrefix = 0;
  unsigned pendingCode = 0;
  for (std::size_t at = 0; at < indices.size();) {
    search.SetPending(pending, pendingPrefix, pendingCode);
    const Match match = search.From(at);
    if (pending) dictionary.Add(pendingPrefix, match.first, pendingCode);
    packer.Put(match.code, codeBits);
    at += match.length;
    pending = false;
    if (next < MaxCodes) {
      pending = true;
      pendingPrefix = match.code;
      pendingCode = next;
      // A decoder widens its codes once the code it will add next no longer fits.
      if (next == 1u << codeBits && codeBits < MaxCodeBits) ++codeBits;
      ++next;
    } else if (at < indices.size()) {
      packer.Put(clear, codeBits);
      dictionary.Clear();
      next = end + 1;
      codeBits = minCodeSize + 1;
    }
  }
  packer.Put(end, codeBits);
  packer.Finish();
  return out;
}
