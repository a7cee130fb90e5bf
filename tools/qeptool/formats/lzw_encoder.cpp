#include "formats/lzw_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

namespace {

constexpr int MaxCodeBits = 12;
constexpr unsigned MaxCodes = 1u << MaxCodeBits;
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

// Looks strings up in a dictionary's table: its entries hold the code plus the generation's base,
// so an entry of another generation comes out of range.
struct Lookup {
  const std::uint16_t* entries;
  int symbolBits;
  std::uint32_t base;

  // The code of the string `prefix` + `symbol`, or -1.
  int Find(unsigned prefix, unsigned symbol) const {
    const std::uint32_t code = std::uint32_t{entries[std::size_t{prefix} << symbolBits | symbol]} - base;
    return code < MaxCodes ? static_cast<int>(code) : -1;
  }
};

// The strings known so far: each is a shorter one's code and one more index. A flat table,
// indexed by the shorter string's code and the index, finds one in a single look-up; clearing
// it is moving on to a new generation.
class Dictionary {
public:
  // `pixels` bounds the codes, and so the rows, the strings can have.
  Dictionary(int symbolBits, std::size_t pixels) : store_(Shared()) {
    const std::size_t codes = std::min<std::size_t>(MaxCodes, pixels + (1u << symbolBits) + 2);
    const std::size_t size = codes << symbolBits;
    if (store_.size < size) {
      // calloc's fresh pages are zero without being written: most of a large table is never
      // touched, and writing it would cost more than the coding.
      store_.entries.reset(static_cast<std::uint16_t*>(std::calloc(size, sizeof(std::uint16_t))));
      if (!store_.entries) throw std::bad_alloc();
      store_.size = size;
    }
    lookup_ = {store_.entries.get(), symbolBits, 0};
    Clear();
  }
  void Clear() {
    std::uint32_t generation = store_.nextGeneration++;
    if (generation == Generations) {
      std::fill_n(store_.entries.get(), store_.size, std::uint16_t{0});
      generation = 1;
      store_.nextGeneration = 2;
    }
    lookup_.base = generation << MaxCodeBits;
  }
  const Lookup& View() const { return lookup_; }
  int Find(unsigned prefix, unsigned symbol) const { return lookup_.Find(prefix, symbol); }
  void Add(unsigned prefix, unsigned symbol, unsigned code) {
    store_.entries[std::size_t{prefix} << lookup_.symbolBits | symbol] =
        static_cast<std::uint16_t>(lookup_.base + code);
  }

private:
  static constexpr std::uint32_t Generations = 1u << (16 - MaxCodeBits);
  struct Freed {
    void operator()(std::uint16_t* entries) const { std::free(entries); }
  };
  // One table for all the codings of a run.
  struct Store {
    std::unique_ptr<std::uint16_t[], Freed> entries;
    std::size_t size = 0;
    std::uint32_t nextGeneration = 1;  // entries of 0 belong to no generation
  };
  static Store& Shared() {
    thread_local Store store;
    return store;
  }
  Store& store_;
  Lookup lookup_{};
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
  MatchSearch(std::span<const std::uint8_t> indices, std::span<const std::uint8_t> orElse)
      : indices_(indices), orElse_(orElse) {}

  // The string the decoder will learn from the code to be written: the last one written and the
  // index this one starts with. Only the search knows that index, and so only it can use it.
  void SetPending(bool pending, unsigned prefix, unsigned code) {
    pendingPrefix_ = pending ? prefix : MaxCodes;  // no code: nothing pending
    pendingCode_ = code;
  }

  Match From(std::size_t at, const Lookup& dictionary) {
    dictionary_ = dictionary;
    at_ = at;
    budget_ = SearchBudget;
    best_ = {indices_[at], 1, indices_[at]};
    Walk(indices_[at], at + 1, indices_[at]);
    if (orElse_[at] != indices_[at]) {
      const std::uint8_t other = orElse_[at];
      if (best_.length == 1) best_ = {other, 1, other};
      Walk(other, at + 1, other);
    }
    return best_;
  }

private:
  // The string `code` + `symbol`, or -1.
  int Longer(unsigned code, std::uint8_t symbol, std::uint8_t first) const {
    return code == pendingPrefix_ && symbol == first ? static_cast<int>(pendingCode_)
                                                     : dictionary_.Find(code, symbol);
  }
  // Depth first, the index before its alternative; a pixel with one way only continues the
  // same walk rather than starting another, as most do. `code` is the string of the pixels from
  // `at_` to just before `next`; only where a walk ends can its string be the longest.
  void Walk(unsigned code, std::size_t next, std::uint8_t first) {
    const std::size_t size = indices_.size();
    for (; next < size && --budget_ >= 0; ++next) {
      const std::uint8_t index = indices_[next];
      const std::uint8_t other = orElse_[next];
      int longer = Longer(code, index, first);
      if (other != index) {
        if (longer >= 0) Walk(static_cast<unsigned>(longer), next + 1, first);
        longer = Longer(code, other, first);
      }
      if (longer < 0) break;
      code = static_cast<unsigned>(longer);
    }
    if (next - at_ > best_.length) best_ = {code, next - at_, first};
  }

  Lookup dictionary_{};
  std::span<const std::uint8_t> indices_;
  std::span<const std::uint8_t> orElse_;
  std::size_t at_ = 0;
  unsigned pendingPrefix_ = 0;
  unsigned pendingCode_ = 0;
  Match best_;
  int budget_ = 0;
};

// GIF's code stream: codes at the width a decoder reads them, the numbers the strings it learns
// get, and a fresh start when the numbers run out.
class CodeStream {
public:
  CodeStream(int minCodeSize, std::size_t pixels, std::size_t mostBytes)
      : minCodeSize_(minCodeSize), clear_(1u << minCodeSize), mostBytes_(mostBytes), packer_(out_) {
    out_.reserve(pixels / 2 + 16);
    Restart();
    packer_.Put(clear_, bits_);
  }
  // Writes a code; returns the number of the string the decoder learns after it, or nothing
  // when the numbers have run out, and then, with more to come, starts afresh with `dictionary`.
  std::optional<unsigned> Put(unsigned code, bool more, Dictionary& dictionary) {
    packer_.Put(code, bits_);
    if (next_ < MaxCodes) {
      // A decoder widens its codes once the number it will give next no longer fits.
      const unsigned number = next_++;
      if (number == 1u << bits_ && bits_ < MaxCodeBits) ++bits_;
      return number;
    }
    if (more) {
      packer_.Put(clear_, bits_);
      dictionary.Clear();
      Restart();
    }
    return std::nullopt;
  }
  bool TooLong() const { return out_.size() > mostBytes_; }
  std::vector<std::uint8_t> Finish() {
    packer_.Put(clear_ + 1, bits_);  // the end code
    packer_.Finish();
    if (TooLong()) return {};
    return std::move(out_);
  }

private:
  void Restart() {
    next_ = clear_ + 2;
    bits_ = minCodeSize_ + 1;
  }
  int minCodeSize_;
  unsigned clear_;
  std::size_t mostBytes_;
  std::vector<std::uint8_t> out_;
  BitPacker packer_;
  unsigned next_ = 0;
  int bits_ = 0;
};

// The classic encoder, for pixels with one way each.
std::vector<std::uint8_t> EncodeFixed(std::span<const std::uint8_t> indices, int minCodeSize,
                                      std::size_t mostBytes) {
  CodeStream stream(minCodeSize, indices.size(), mostBytes);
  Dictionary dictionary(minCodeSize, indices.size());
  if (indices.empty()) return stream.Finish();
  unsigned prefix = indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const unsigned symbol = indices[i];
    const int longer = dictionary.Find(prefix, symbol);
    if (longer >= 0) {
      prefix = static_cast<unsigned>(longer);
      continue;
    }
    if (const auto number = stream.Put(prefix, true, dictionary)) {
      dictionary.Add(prefix, symbol, *number);
    }
    if (stream.TooLong()) return {};
    prefix = symbol;
  }
  stream.Put(prefix, false, dictionary);
  return stream.Finish();
}

}  // namespace

std::vector<std::uint8_t> LzwEncode(std::span<const std::uint8_t> indices, int minCodeSize,
                                    std::span<const std::uint8_t> or_else,
                                    std::size_t most_bytes) {
  if (or_else.empty()) return EncodeFixed(indices, minCodeSize, most_bytes);
  CodeStream stream(minCodeSize, indices.size(), most_bytes);
  Dictionary dictionary(minCodeSize, indices.size());
  MatchSearch search(indices, or_else);
  // The string that the code just written makes with the first index of the next one: the
  // decoder learns it only once it reads that next code, and so does the dictionary here.
  std::optional<unsigned> pendingCode;
  unsigned pendingPrefix = 0;
  for (std::size_t at = 0; at < indices.size();) {
    search.SetPending(pendingCode.has_value(), pendingPrefix, pendingCode.value_or(0));
    const Match match = search.From(at, dictionary.View());
    if (pendingCode) dictionary.Add(pendingPrefix, match.first, *pendingCode);
    at += match.length;
    pendingCode = stream.Put(match.code, at < indices.size(), dictionary);
    pendingPrefix = match.code;
    if (stream.TooLong()) return {};
  }
  return stream.Finish();
}
