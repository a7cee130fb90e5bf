#include "formats/gif_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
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
    // Only the row's first and last such pixels count: sought from either end.
    int first = 0;
    while (first < width && !differs(row + static_cast<std::size_t>(first))) ++first;
    if (first == width) continue;
    int last = width - 1;
    while (!differs(row + static_cast<std::size_t>(last))) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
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

// How a rectangle's unchanged pixels are written: all transparent or all drawn again.
struct Way {
  bool unchangedSeeThrough;
  bool flexible;  // the LZW coder may still take the other of the two for a longer string
};
// Tried on every frame, the cheap ones (no choices for the LZW coder) first: they make the
// costly ones give up sooner. The first always works.
constexpr std::array<Way, 4> Ways = {{{false, false}, {true, false}, {false, true}, {true, true}}};

// Writes one frame's rectangle every way and keeps the smallest.
class RectCoder {
public:
  RectCoder(const std::vector<std::uint16_t>& pixels, int globalBits,
            const std::vector<Rgb>& global)
      : pixels_(pixels), globalBits_(globalBits), global_(global) {
    // Counted in four tables in turn: runs of one value would otherwise wait on their own count.
    std::array<std::array<std::uint32_t, Unchanged + 0x100>, 4> counts{};
    for (std::size_t i = 0; i < pixels.size(); ++i) ++counts[i % 4][pixels[i]];
    const auto count = [&](std::size_t p) {
      return std::size_t{counts[0][p]} + counts[1][p] + counts[2][p] + counts[3][p];
    };
    anySeeThrough_ = count(SeeThrough) > 0;
    std::array<std::size_t, 256> unchangedCount{};
    for (std::size_t c = 0; c < 256; ++c) {
      changed_[c] = count(c) > 0;
      unchangedCount[c] = count(Unchanged + c);
      anyUnchanged_ = anyUnchanged_ || unchangedCount[c] > 0;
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

  // The smallest coding, in the global table and then in a local one; of equally small ones the
  // first. Each is given up as soon as it cannot be smaller than the best so far.
  Coding Best() {
    // A table of the rectangle's own colours pays for itself only with narrower codes.
    const bool tryLocal = TableBits(colourCount_ + 1) < globalBits_;
    std::optional<Coding> best;
    for (const bool local : {false, true}) {
      if (local && !tryLocal) break;
      // Without unchanged pixels every way comes to the same.
      for (std::size_t w = 0; w < (anyUnchanged_ ? Ways.size() : 1); ++w) {
        const std::size_t most = best ? best->Size() - 1 : std::numeric_limits<std::size_t>::max();
        std::optional<Coding> coding = Code(Ways[w], local, most);
        if (coding && coding->Size() <= most) best = std::move(coding);
      }
    }
    // Drawing unchanged pixels again in a table of their own always serves.
    if (!best) best = Code(Ways.front(), true, std::numeric_limits<std::size_t>::max());
    return std::move(*best);
  }

private:
  // Empty when the global table has no free index for the transparency the way needs.
  // Empty too when it would come out larger than `most` bytes.
  std::optional<Coding> Code(const Way& way, bool local, std::size_t most);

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
  // The rectangle in indices, unchanged pixels drawn again or see-through, for each numbering:
  // the global one, a local one with the unchanged pixels' colours, one without. The ways that
  // number alike share them.
  std::array<std::array<std::vector<std::uint8_t>, 2>, 3> mapped_;
};

std::optional<Coding> RectCoder::Code(const Way& way, bool local, std::size_t most) {
  const bool drawsUnchanged = way.flexible || !way.unchangedSeeThrough;
  const bool needsTransparent =
      anySeeThrough_ || (anyUnchanged_ && (way.flexible || way.unchangedSeeThrough));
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
  // What each kind of pixel becomes, looked up rather than worked out pixel by pixel. Only the
  // rectangle's colours are looked up.
  std::array<std::array<std::uint8_t, Unchanged + 0x100>, 2> becomes;  // drawn, see-through
  becomes[0][SeeThrough] = becomes[1][SeeThrough] = t;
  // The highest index used, known from the colours the rectangle has without a look at its pixels.
  std::uint8_t highest = anySeeThrough_ ? t : 0;
  const bool hidesUnchanged = way.flexible || way.unchangedSeeThrough;
  for (const std::uint8_t c : colours) {
    becomes[0][c] = becomes[1][c] = number[c];
    becomes[0][Unchanged + c] = number[c];
    becomes[1][Unchanged + c] = t;
    if (changed_[c]) highest = std::max(highest, number[c]);
    if (unchanged_[c] && drawsUnchanged) highest = std::max(highest, number[c]);
    if (unchanged_[c] && hidesUnchanged) highest = std::max(highest, t);
  }
  std::array<std::vector<std::uint8_t>, 2>& mapped =
      mapped_[local ? (drawsUnchanged ? 1 : 2) : 0];
  const auto indices = [&](bool seeThrough) -> const std::vector<std::uint8_t>& {
    std::vector<std::uint8_t>& out = mapped[seeThrough];
    if (out.empty()) {
      out.resize(pixels_.size());
      const std::array<std::uint8_t, Unchanged + 0x100>& to = becomes[seeThrough];
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = to[pixels_[i]];
    }
    return out;
  };
  // Codes need only be wide enough for the indices used, not for the whole table.
  coding.codeBits = std::max(2, TableBits(std::size_t{highest} + 1));
  // The codes may take what the frame's other bytes leave.
  const std::size_t others = coding.Size();
  if (most < others) return std::nullopt;
  const std::span<const std::uint8_t> orElse =
      way.flexible ? indices(!way.unchangedSeeThrough) : std::span<const std::uint8_t>{};
  coding.lzw = LzwEncode(indices(way.unchangedSeeThrough), coding.codeBits, orElse, most - others);
  if (coding.lzw.empty()) return std::nullopt;
  return coding;
}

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

// The frames' palette entries as GIF colours, with see-through pixels where colour 0 is
// transparent.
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
      // Most pixels stay: eight at a time are passed over while they do.
      if (i + 8 <= now.size() && std::memcmp(now.data() + i, before.data() + i, 8) == 0) {
        i += 7;
        continue;
      }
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
  // The frames hold one entry of each colour: each is a colour of its own.
  for (const std::uint8_t i : order) {
    const std::size_t at = std::size_t{i} * 3;
    colours.number[i] = static_cast<std::uint8_t>(colours.table.size());  // < 256
    colours.table.push_back({palette[at], palette[at + 1], palette[at + 2]});
  }
  colours.bits = TableBits(colours.table.size());
  return colours;
}

// Leaves the frames as a player shows them: entries of one colour become one index, so that a
// frame's changes are changes of colour, and a frame that shows what the one before shows only
// lengthens it (up to the longest delay a frame can have).
void KeepShownFrames(const Rgb8Palette& palette, std::vector<GifFrame>& frames, ColourZero zero) {
  std::array<std::uint8_t, 256> first{};  // the first entry of each entry's colour
  for (std::size_t i = 0; i < 256; ++i) {
    first[i] = static_cast<std::uint8_t>(i);
    if (i == 0 && zero == ColourZero::Transparent) continue;
    for (std::size_t j = zero == ColourZero::Transparent ? 1 : 0; j < i; ++j) {
      if (std::equal(palette.begin() + 3 * j, palette.begin() + 3 * j + 3,
                     palette.begin() + 3 * i)) {
        first[i] = static_cast<std::uint8_t>(j);
        break;
      }
    }
  }
  const bool renumbered = std::ranges::any_of(
      first, [&](const std::uint8_t& f) { return f != &f - first.data(); });
  std::size_t shown = 0;
  for (GifFrame& frame : frames) {
    if (renumbered) {
      for (std::uint8_t& p : frame.pixels) p = first[p];
    }
    GifFrame* const last = shown > 0 ? &frames[shown - 1] : nullptr;
    if (last != nullptr && last->pixels == frame.pixels &&
        last->delay_cs <= std::numeric_limits<std::uint16_t>::max() - frame.delay_cs) {
      last->delay_cs = static_cast<std::uint16_t>(last->delay_cs + frame.delay_cs);
    } else {
      if (&frames[shown] != &frame) frames[shown] = std::move(frame);
      ++shown;
    }
  }
  frames.resize(shown);
}

}  // namespace

std::vector<std::uint8_t> EncodeAnimatedGif(std::uint16_t width, std::uint16_t height,
                                            const Rgb8Palette& palette,
                                            std::vector<GifFrame> frames, ColourZero zero) {
  KeepShownFrames(palette, frames, zero);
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

  const auto write = [&](const Colours& colours) {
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
      const Coding coding = RectCoder(rectPixels, colours.bits, colours.table).Best();
      gif.Frame(r, coding, toBackground[f], frames[f].delay_cs);
    }
    gif.Byte(0x3B);
    return std::move(gif.bytes);
  };
  std::vector<std::uint8_t> bytes = write(colours);
  // A full table spares no index for transparency, which frames then find only in tables of
  // their own: an entry more may pay for itself.
  if (count > 1 && colours.table.size() == std::size_t{1} << colours.bits && colours.bits < 8) {
    Colours spared = colours;
    spared.table.push_back({0, 0, 0});
    spared.bits = TableBits(spared.table.size());
    std::vector<std::uint8_t> other = write(spared);
    if (other.size() < bytes.size()) bytes = std::move(other);
  }
  return bytes;
}
