#include "formats/gif_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>

#include "formats/lzw_encoder.h"

namespace {

using Rgb = std::array<std::uint8_t, 3>;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;

  bool Empty() const { return width == 0 || height == 0; }
  void Include(const Rect& other) {
    if (other.Empty()) return;
    if (Empty()) {
      *this = other;
      return;
    }
    const int right = std::max(x + width, other.x + other.width);
    const int bottom = std::max(y + height, other.y + other.height);
    x = std::min(x, other.x);
    y = std::min(y, other.y);
    width = right - x;
    height = bottom - y;
  }
};

// The bounding box of the canvas pixels for which `differs(index)` holds; `rowDiffers(row start)`
// may pass over a row at once.
template <typename Differs, typename RowDiffers>
Rect BoundingBox(int width, int height, Differs differs, RowDiffers rowDiffers) {
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (!rowDiffers(row)) continue;
    for (int x = 0; x < width; ++x) {
      if (!differs(row + static_cast<std::size_t>(x))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}
template <typename Differs>
Rect BoundingBox(int width, int height, Differs differs) {
  return BoundingBox(width, height, differs, [](std::size_t) { return true; });
}

// A pixel of a frame's rectangle: the GIF colour (global numbering) in the low byte, or one of
// these flags.
constexpr std::uint16_t SeeThrough = 0x100;  // colour 0 over nothing: only transparency shows it
constexpr std::uint16_t Unchanged = 0x200;   // the colour is on the canvas already

int TableBits(std::size_t entries) {
  return std::max(1, static_cast<int>(std::bit_width(std::max<std::size_t>(entries, 2) - 1)));
}

struct Coding {
  std::vector<Rgb> localTable;  // empty: the global table
  int tableBits = 0;
  int codeBits = 2;  // GIF's minimum code size
  std::optional<std::uint8_t> transparent;
  std::vector<std::uint8_t> lzw;

  std::size_t Size() const {
    return lzw.size() + lzw.size() / 255 + 2 + (localTable.empty() ? 0 : 3u << tableBits);
  }
};

// How a rectangle's unchanged pixels are written.
enum class Unchanging { SeeThrough, DrawnAgain, StretchRuns, WholeRuns, EachWholeRun };

struct Way {
  Unchanging unchanging;
  bool flexible;  // the LZW coder may still take the other of the two for a longer string
};
// The ways that come out smallest on real animations, the last the one that always works.
constexpr std::array<Way, 7> Ways = {{{Unchanging::SeeThrough, false},
                                      {Unchanging::SeeThrough, true},
                                      {Unchanging::DrawnAgain, true},
                                      {Unchanging::StretchRuns, false},
                                      {Unchanging::WholeRuns, false},
                                      {Unchanging::EachWholeRun, false},
                                      {Unchanging::DrawnAgain, false}}};

// Writes one frame's rectangle every way and keeps the smallest.
class RectCoder {
public:
  RectCoder(const std::vector<std::uint16_t>& pixels, int globalBits,
            const std::vector<Rgb>& global)
      : pixels_(pixels), globalBits_(globalBits), global_(global) {
    std::array<std::size_t, 256> unchangedCount{};
    for (const std::uint16_t p : pixels) {
      if ((p & SeeThrough) != 0) {
        anySeeThrough_ = true;
      } else if ((p & Unchanged) == 0) {
        changed_[p & 0xFF] = true;
      } else {
        anyUnchanged_ = true;
        ++unchangedCount[p & 0xFF];
      }
    }
    // The transparent index may be a colour that only unchanged pixels have: drawn again or
    // left as they are, they look the same.
    for (std::size_t c = 0; c < 256; ++c) {
      unchanged_[c] = unchangedCount[c] > 0;
      if (changed_[c] || unchanged_[c]) colours_[colourCount_++] = static_cast<std::uint8_t>(c);
      if (changed_[c] || unchangedCount[c] == 0) continue;
      if (!unchangedOnly_ || unchangedCount[c] > unchangedCount[*unchangedOnly_])
        unchangedOnly_ = c;
    }
    const auto end = changed_.begin() + (std::ptrdiff_t{1} << globalBits);
    const auto free = std::find(changed_.begin(), end, false);
    if (free != end) globalFree_ = static_cast<std::uint8_t>(free - changed_.begin());
  }

  // The smallest of the ways in `tried`, in the global table and then in a local one; of equally
  // small ones the first. `won` becomes the way it took. Each coding is given up as soon as it
  // cannot win, so the cheap ways, those without choices for the LZW coder, go first: they make
  // the costly ones give up sooner.
  Coding Best(std::span<const std::size_t> tried, std::size_t& won) {
    // A table of the rectangle's own colours pays for itself only with narrower codes.
    const bool tryLocal = TableBits(colourCount_ + 1) < globalBits_;
    struct Candidate {
      std::size_t way;
      bool local;
    };
    std::array<Candidate, 2 * Ways.size()> candidates;
    std::size_t count = 0;
    for (const bool local : {false, true}) {
      if (local && !tryLocal) break;
      for (const std::size_t w : tried) {
        // Without unchanged pixels every way comes to the same.
        if (anyUnchanged_ || w + 1 == Ways.size()) candidates[count++] = {w, local};
      }
    }
    std::optional<Coding> best;
    std::size_t bestRank = 0;
    won = Ways.size() - 1;
    for (const bool flexible : {false, true}) {
      for (std::size_t rank = 0; rank < count; ++rank) {
        const Candidate& candidate = candidates[rank];
        if (Ways[candidate.way].flexible != flexible) continue;
        // One after the best in order must be smaller; one before it may tie.
        const std::size_t most = !best              ? std::numeric_limits<std::size_t>::max()
                                 : rank < bestRank ? best->Size()
                                                   : best->Size() - 1;
        std::optional<Coding> coding = Code(Ways[candidate.way], candidate.local, most);
        if (!coding || coding->Size() > most) continue;
        best = std::move(coding);
        bestRank = rank;
        won = candidate.way;
      }
    }
    // Drawing unchanged pixels again in a table of their own always serves.
    if (!best) best = Code(Ways.back(), true, std::numeric_limits<std::size_t>::max());
    return std::move(*best);
  }

private:
  // Empty when the global table has no free index for the transparency the way needs.
  // Empty too when it would come out larger than `most` bytes.
  std::optional<Coding> Code(const Way& way, bool local, std::size_t most);
  // Whether any pixel became transparent.
  bool MarkRuns(Unchanging unchanging, std::uint8_t transparent);

  const std::vector<std::uint16_t>& pixels_;
  int globalBits_;
  const std::vector<Rgb>& global_;
  std::array<bool, 256> changed_{};           // colours of pixels that change
  std::array<bool, 256> unchanged_{};         // colours of pixels that stay
  std::array<std::uint8_t, 256> colours_{};   // the colours of either, in order
  std::size_t colourCount_ = 0;
  std::optional<std::size_t> unchangedOnly_;  // the most frequent colour only staying pixels have
  std::optional<std::uint8_t> globalFree_;    // the first global index no changing pixel has
  bool anySeeThrough_ = false;
  bool anyUnchanged_ = false;
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint8_t> orElse_;
};

std::optional<Coding> RectCoder::Code(const Way& way, bool local, std::size_t most) {
  const bool drawsUnchanged = way.flexible || way.unchanging != Unchanging::SeeThrough;
  const bool needsTransparent =
      anySeeThrough_ ||
      (anyUnchanged_ && (way.flexible || way.unchanging != Unchanging::DrawnAgain));
  Coding coding;
  std::array<std::uint8_t, 256> number{};
  std::optional<std::uint8_t> transparent;
  const std::span<const std::uint8_t> colours(colours_.data(), colourCount_);
  if (local) {
    for (const std::uint8_t c : colours) {
      if (!changed_[c] && !(drawsUnchanged && unchanged_[c])) continue;
      number[c] = static_cast<std::uint8_t>(coding.localTable.size());  // at most 256 colours
      if (unchangedOnly_ == c) transparent = number[c];
      coding.localTable.push_back(global_[c]);
    }
    if (needsTransparent && !transparent) {
      if (coding.localTable.size() == 256) return std::nullopt;
      transparent = static_cast<std::uint8_t>(coding.localTable.size());
      coding.localTable.push_back({0, 0, 0});
    }
    coding.tableBits = TableBits(coding.localTable.size());
  } else {
    for (const std::uint8_t c : colours) number[c] = c;
    coding.tableBits = globalBits_;
    transparent = globalFree_;
    if (needsTransparent && !transparent) return std::nullopt;
  }
  if (needsTransparent) coding.transparent = transparent;
  const std::uint8_t t = transparent.value_or(0);
  // What each kind of pixel becomes, and may become instead, looked up rather than worked out
  // pixel by pixel: a frame is coded several ways. Only the rectangle's colours are looked up.
  std::array<std::uint8_t, Unchanged + 0x100> first, other;
  first[SeeThrough] = other[SeeThrough] = t;
  const bool unchangedSeeThrough = way.unchanging == Unchanging::SeeThrough;
  // The highest index used, known from the colours the rectangle has without a look at its pixels.
  std::uint8_t highest = anySeeThrough_ ? t : 0;
  for (const std::uint8_t c : colours) {
    first[c] = other[c] = number[c];
    first[Unchanged + c] = unchangedSeeThrough ? t : number[c];
    other[Unchanged + c] =
        !way.flexible ? first[Unchanged + c] : (first[Unchanged + c] == t ? number[c] : t);
    if (changed_[c]) highest = std::max(highest, number[c]);
    if (unchanged_[c]) highest = std::max({highest, first[Unchanged + c], other[Unchanged + c]});
  }
  const std::size_t size = pixels_.size();
  const std::uint16_t* pixels = pixels_.data();
  indices_.resize(size);
  std::uint8_t* const indices = indices_.data();
  for (std::size_t i = 0; i < size; ++i) indices[i] = first[pixels[i]];
  // Runs made transparent may have taken the highest index away.
  if (MarkRuns(way.unchanging, t)) highest = *std::max_element(indices_.begin(), indices_.end());
  orElse_.clear();
  if (way.flexible) {
    orElse_.resize(size);
    std::uint8_t* const orElse = orElse_.data();
    for (std::size_t i = 0; i < size; ++i) orElse[i] = other[pixels[i]];
  }
  // Codes need only be wide enough for the indices used, not for the whole table.
  coding.codeBits = std::max(2, TableBits(std::size_t{highest} + 1));
  // The codes may take what the frame's other bytes leave.
  const std::size_t others = coding.Size();
  if (most < others) return std::nullopt;
  coding.lzw = LzwEncode(indices_, coding.codeBits, orElse_, most - others);
  if (coding.lzw.empty()) return std::nullopt;
  return coding;
}

// Heuristics for which unchanged pixels become transparent, on top of drawing them all again.
bool RectCoder::MarkRuns(Unchanging unchanging, std::uint8_t t) {
  const auto unchanged = [&](std::size_t i) { return (pixels_[i] & Unchanged) != 0; };
  bool filled = false;
  const auto fill = [&](std::size_t from, std::size_t to) {
    filled = filled || from < to;
    std::fill(indices_.begin() + static_cast<std::ptrdiff_t>(from),
              indices_.begin() + static_cast<std::ptrdiff_t>(to), t);
  };
  const std::size_t size = pixels_.size();
  if (unchanging == Unchanging::StretchRuns) {
    // A stretch of unchanged pixels of one colour keeps it, as it may go on a run of it; one of
    // several colours becomes a run of the transparent index instead.
    for (std::size_t i = 0; i < size;) {
      if (!unchanged(i)) {
        ++i;
        continue;
      }
      std::size_t end = i;
      bool oneColour = true;
      for (; end < size && unchanged(end); ++end)
        oneColour = oneColour && indices_[end] == indices_[i];
      if (!oneColour) fill(i, end);
      i = end;
    }
  } else if (unchanging == Unchanging::WholeRuns || unchanging == Unchanging::EachWholeRun) {
    // Runs of one colour unchanged throughout: two or more of them in a row become one run of
    // the transparent index; one alone keeps its colour, or (EachWholeRun) goes too.
    const std::size_t fewest = unchanging == Unchanging::WholeRuns ? 2 : 1;
    std::size_t groupStart = 0, groupEnd = 0, runs = 0;
    for (std::size_t i = 0; i < size;) {
      std::size_t end = i + 1;
      bool whole = unchanged(i) && (pixels_[i] & SeeThrough) == 0;
      for (; end < size && indices_[end] == indices_[i] && (pixels_[end] & SeeThrough) == 0;
           ++end) {
        whole = whole && unchanged(end);
      }
      if (whole) {
        if (runs == 0) groupStart = i;
        groupEnd = end;
        ++runs;
      } else {
        if (runs >= fewest) fill(groupStart, groupEnd);
        runs = 0;
      }
      i = end;
    }
    if (runs >= fewest) fill(groupStart, groupEnd);
  }
  return filled;
}

// Which ways to try on a frame, in which order. Trying every way on every frame costs several
// times what coding the frame once does; an animation's frames are alike, so after a few frames
// only the ways that have won most are tried, with every way again now and then. A way that has
// not won yet waits for that.
class WayChoice {
public:
  std::span<const std::size_t> Next() {
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t a, std::size_t b) { return wins_[a] > wins_[b]; });
    const bool all = frame_++ % Renewal < Learning;
    const auto winners = static_cast<std::size_t>(
        std::count_if(wins_.begin(), wins_.end(), [](std::size_t w) { return w > 0; }));
    return std::span<const std::size_t>(order_).first(
        all ? Ways.size() : std::clamp<std::size_t>(winners, 1, Kept));
  }
  void Won(std::size_t way) { ++wins_[way]; }

private:
  static constexpr std::size_t Learning = 2;  // frames with every way, of each Renewal
  static constexpr std::size_t Renewal = 32;
  static constexpr std::size_t Kept = 3;
  std::size_t frame_ = 0;
  std::array<std::size_t, Ways.size()> wins_{};
  std::array<std::size_t, Ways.size()> order_{};
};

class GifStream {
public:
  std::vector<std::uint8_t> bytes;

  void Byte(unsigned b) { bytes.push_back(static_cast<std::uint8_t>(b & 0xFF)); }
  void Word(unsigned w) {
    Byte(w);
    Byte(w >> 8);
  }
  void Text(std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
  void Table(const std::vector<Rgb>& colours, int bits) {
    for (std::size_t i = 0; i < std::size_t{1} << bits; ++i) {
      const Rgb c = i < colours.size() ? colours[i] : Rgb{};
      bytes.insert(bytes.end(), c.begin(), c.end());
    }
  }
  void SubBlocks(const std::vector<std::uint8_t>& data) {
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      Byte(static_cast<unsigned>(n));
      bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    Byte(0);
  }
  // The application extension that makes viewers repeat the animation; a count of 0 is forever.
  void LoopForever() {
    Text(
        "\x21\xFF\x0B"
        "NETSCAPE2.0");
    Text({"\x03\x01\x00\x00\x00", 5});
  }
  void Frame(const Rect& rect, const Coding& coding, bool disposeToBackground,
             std::uint16_t delay_cs) {
    Text("\x21\xF9\x04");
    Byte((disposeToBackground ? 2u : 1u) << 2 | (coding.transparent ? 1u : 0u));
    Word(delay_cs);
    Byte(coding.transparent.value_or(0));
    Byte(0);
    Byte(0x2C);
    Word(static_cast<unsigned>(rect.x));
    Word(static_cast<unsigned>(rect.y));
    Word(static_cast<unsigned>(rect.width));
    Word(static_cast<unsigned>(rect.height));
    if (coding.localTable.empty()) {
      Byte(0);
    } else {
      Byte(0x80u | static_cast<unsigned>(coding.tableBits - 1));
      Table(coding.localTable, coding.tableBits);
    }
    Byte(static_cast<unsigned>(coding.codeBits));
    SubBlocks(coding.lzw);
  }
};

// The frames as GIF colours, with see-through pixels where colour 0 is transparent. The
// palette's entries of equal colour share one GIF colour.
struct Colours {
  std::vector<Rgb> table;
  int bits = 1;
  std::array<std::uint8_t, 256> number{};
};

Colours GlobalColours(const Rgb8Palette& palette, std::span<const GifFrame> frames,
                      ColourZero zero) {
  // In the order they first appear: a pixel that a frame leaves as it was is no new colour.
  std::vector<std::uint8_t> order;
  std::array<bool, 256> listed{};
  const auto list = [&](std::uint8_t p) {
    if (listed[p]) return;
    listed[p] = true;
    order.push_back(p);
  };
  if (!frames.empty()) {
    for (const std::uint8_t p : frames[0].pixels) list(p);
  }
  std::array<std::size_t, 256> changing{};  // frames in which the colour is among the changes
  for (std::size_t f = 1; f < frames.size(); ++f) {
    std::array<bool, 256> changes{};
    const std::vector<std::uint8_t>& now = frames[f].pixels;
    const std::vector<std::uint8_t>& before = frames[f - 1].pixels;
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i] == before[i]) continue;
      changes[now[i]] = true;
      list(now[i]);
    }
    for (std::size_t c = 0; c < 256; ++c) changing[c] += changes[c];
  }
  if (zero == ColourZero::Transparent) std::erase(order, std::uint8_t{0});
  // A frame's codes are as wide as the highest index its changes need: the colours that change in
  // the most frames come first.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return changing[a] > changing[b]; });
  Colours colours;
  for (const std::uint8_t i : order) {
    const std::size_t at = std::size_t{i} * 3;
    const Rgb rgb{palette[at], palette[at + 1], palette[at + 2]};
    const auto same = std::find(colours.table.begin(), colours.table.end(), rgb);
    colours.number[i] = static_cast<std::uint8_t>(same - colours.table.begin());  // < 256
    if (same == colours.table.end()) colours.table.push_back(rgb);
  }
  colours.bits = TableBits(colours.table.size());
  return colours;
}

}  // namespace

std::vector<std::uint8_t> EncodeAnimatedGif(std::uint16_t width, std::uint16_t height,
                                            const Rgb8Palette& palette,
                                            std::span<const GifFrame> frames, ColourZero zero) {
  const Colours colours = GlobalColours(palette, frames, zero);
  const bool zeroSeeThrough = zero == ColourZero::Transparent;
  const std::size_t count = frames.size();
  const std::size_t area = std::size_t{width} * height;

  // Each frame is drawn over what the one before left. Its rectangle covers every pixel that
  // differs from that; where colour 0 must show through a pixel the frame before painted, that
  // frame is disposed of to the background, its rectangle grown to take the pixel in.
  std::vector<Rect> rects(count);
  std::vector<bool> toBackground(count, false);
  const auto clearsNeeded = [&](const GifFrame& before, const GifFrame& after) {
    if (!zeroSeeThrough) return Rect{};
    return BoundingBox(width, height, [&](std::size_t i) {
      return after.pixels[i] == 0 && before.pixels[i] != 0;
    });
  };
  // What frame f is drawn over: the frame before, less its rectangle if it is disposed of. Made
  // again when needed rather than kept for every frame.
  std::vector<std::uint8_t> under(area, 0);
  const auto drawUnder = [&](std::size_t f) {
    if (f == 0) return;
    under = frames[f - 1].pixels;
    if (!toBackground[f - 1]) return;
    const Rect& r = rects[f - 1];
    for (int y = r.y; y < r.y + r.height; ++y) {
      const auto row = under.begin() + static_cast<std::ptrdiff_t>(y) * width;
      std::fill(row + r.x, row + r.x + r.width, std::uint8_t{0});
    }
  };
  for (std::size_t f = 0; f < count; ++f) {
    const std::vector<std::uint8_t>& pixels = frames[f].pixels;
    if (f == 0) {
      // Nothing stands under the first frame: with colour 0 opaque it must cover the canvas.
      rects[0] = zeroSeeThrough
                     ? BoundingBox(width, height, [&](std::size_t i) { return pixels[i] != 0; })
                     : Rect{0, 0, width, height};
    } else {
      const Rect clear = clearsNeeded(frames[f - 1], frames[f]);
      if (!clear.Empty()) {
        toBackground[f - 1] = true;
        rects[f - 1].Include(clear);
      }
      drawUnder(f);
      // Most rows of an animation stay as they were: compared whole, they are passed over fast.
      rects[f] = BoundingBox(
          width, height, [&](std::size_t i) { return pixels[i] != under[i]; },
          [&](std::size_t row) {
            return std::memcmp(pixels.data() + row, under.data() + row, width) != 0;
          });
    }
    if (rects[f].Empty()) rects[f] = {0, 0, 1, 1};
  }
  // The loop draws the first frame again over the last.
  if (count > 1) {
    const Rect clear = clearsNeeded(frames[count - 1], frames[0]);
    if (!clear.Empty()) {
      toBackground[count - 1] = true;
      rects[count - 1].Include(clear);
    }
  }

  GifStream gif;
  gif.Text("GIF89a");
  gif.Word(width);
  gif.Word(height);
  gif.Byte(0x80u | 0x70u | static_cast<unsigned>(colours.bits - 1));
  gif.Byte(0);
  gif.Byte(0);
  gif.Table(colours.table, colours.bits);
  if (count > 1) gif.LoopForever();
  // What a pixel of each palette index becomes in a rectangle, unless it is unchanged.
  std::array<std::uint16_t, 256> want{};
  for (std::size_t p = 0; p < 256; ++p) {
    want[p] = zeroSeeThrough && p == 0 ? SeeThrough : colours.number[p];
  }
  std::vector<std::uint16_t> rectPixels;
  WayChoice choice;
  for (std::size_t f = 0; f < count; ++f) {
    const Rect& r = rects[f];
    drawUnder(f);
    rectPixels.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    std::uint16_t* out = rectPixels.data();
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(r.x);
      const std::uint8_t* now = frames[f].pixels.data() + row;
      const std::uint8_t* before = under.data() + row;
      for (int x = 0; x < r.width; ++x) {
        const std::uint16_t w = want[now[x]];
        *out++ = f > 0 && now[x] == before[x] && w != SeeThrough ? w | Unchanged : w;
      }
    }
    std::size_t won = 0;
    const Coding coding =
        RectCoder(rectPixels, colours.bits, colours.table).Best(choice.Next(), won);
    choice.Won(won);
    gif.Frame(r, coding, toBackground[f], frames[f].delay_cs);
  }
  gif.Byte(0x3B);
  return std::move(gif.bytes);
}
