#include "formats/apng_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/tool_error.h"
#include "formats/png_chunks.h"
#include "formats/png_io.h"

namespace {

struct Region {
  std::uint32_t x = 0, y = 0, width = 1, height = 1;
};

// The smallest rectangle that holds every pixel in which the two canvases differ; a pixel in the
// corner when none does, as a frame cannot be empty.
Region ChangedRegion(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                     std::uint32_t width, std::uint32_t height) {
  std::uint32_t left = width, top = height, right = 0, bottom = 0;
  bool any = false;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t i = std::size_t{y} * width + x;
      if (before[i] == after[i]) continue;
      any = true;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (!any) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<std::uint8_t> Cut(std::span<const std::uint8_t> canvas, std::uint32_t width,
                              const Region& r) {
  std::vector<std::uint8_t> piece;
  piece.reserve(std::size_t{r.width} * r.height);
  for (std::uint32_t y = r.y; y < r.y + r.height; ++y) {
    const auto row = canvas.subspan(std::size_t{y} * width + r.x, r.width);
    piece.insert(piece.end(), row.begin(), row.end());
  }
  return piece;
}

// The frames in a palette of the colours they show, as few entries as hold them. Entry 0 is
// transparent where there is one: colour 0 made see-through, or else an entry to spare.
struct CompactFrames {
  Rgb8Palette palette{};
  std::size_t entries = 0;
  bool seeThrough = false;  // entry 0 is transparent
  std::vector<std::vector<std::uint8_t>> frames;
};

CompactFrames Compact(const Rgb8Palette& palette, std::span<const ApngFrame> frames,
                      ColourZero zero) {
  std::array<bool, 256> used{};
  for (const ApngFrame& frame : frames) {
    for (const std::uint8_t p : frame.pixels) used[p] = true;
  }
  const bool zeroSeeThrough = zero == ColourZero::Transparent;
  const auto colourOf = [&](std::size_t i) {
    return palette.begin() + 3 * static_cast<std::ptrdiff_t>(i);
  };
  // Each used entry's number, the first of its colour's; colour 0 see-through is a colour apart.
  std::array<int, 256> number{};
  number.fill(-1);
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < 256; ++i) {
    if (!used[i] || (zeroSeeThrough && i == 0)) continue;
    const auto same = std::ranges::find_if(firsts, [&](std::size_t j) {
      return std::equal(colourOf(j), colourOf(j) + 3, colourOf(i));
    });
    if (same != firsts.end()) {
      number[i] = number[*same];
    } else {
      number[i] = static_cast<int>(firsts.size());
      firsts.push_back(i);
    }
  }
  CompactFrames compact;
  compact.seeThrough = zeroSeeThrough || firsts.size() < 256;
  const int shift = compact.seeThrough ? 1 : 0;
  if (zeroSeeThrough) number[0] = -1;  // becomes entry 0
  for (std::size_t n = 0; n < firsts.size(); ++n) {
    std::copy(colourOf(firsts[n]), colourOf(firsts[n]) + 3,
              compact.palette.begin() + 3 * static_cast<std::ptrdiff_t>(n) + 3 * shift);
  }
  compact.entries = firsts.size() + static_cast<std::size_t>(shift);
  for (const ApngFrame& frame : frames) {
    std::vector<std::uint8_t> pixels(frame.pixels.size());
    std::ranges::transform(frame.pixels, pixels.begin(), [&](std::uint8_t p) {
      return static_cast<std::uint8_t>(number[p] + shift);
    });
    compact.frames.push_back(std::move(pixels));
  }
  return compact;
}

// The animation with every frame's data in one form, which the first frame's header gives.
std::vector<std::uint8_t> WriteAnimation(std::uint32_t width, std::uint32_t height,
                                         const CompactFrames& compact,
                                         std::span<const ApngFrame> frames,
                                         const IndexedPngForm& form) {
  std::vector<std::uint8_t> out(PngFileSignature.begin(), PngFileSignature.end());
  std::uint32_t sequence = 0;

  // fcTL: sequence, width, height, x, y, delay as a fraction, dispose_op, blend_op. Nothing is
  // disposed of (APNG_DISPOSE_OP_NONE); a rectangle either replaces what it covers
  // (APNG_BLEND_OP_SOURCE), so that it can turn pixels transparent as well as opaque, or is drawn
  // over it (APNG_BLEND_OP_OVER), its unchanged pixels transparent.
  const auto frameControl = [&](const Region& r, std::uint16_t delay_ms, bool over) {
    std::vector<std::uint8_t> data;
    PutBigEndian32(data, sequence++);
    PutBigEndian32(data, r.width);
    PutBigEndian32(data, r.height);
    PutBigEndian32(data, r.x);
    PutBigEndian32(data, r.y);
    PutBigEndian16(data, delay_ms);
    PutBigEndian16(data, 1000);  // milliseconds
    data.push_back(0);
    data.push_back(over ? 1 : 0);
    PutPngChunk(out, "fcTL", data);
  };

  const ColourZero entryZero = compact.seeThrough ? ColourZero::Transparent : ColourZero::Opaque;
  const auto encode = [&](const Region& r, const std::vector<std::uint8_t>& pixels) {
    return EncodeIndexedPng(r.width, r.height, pixels, compact.palette, entryZero, form);
  };

  const std::vector<std::uint8_t> first = encode({0, 0, width, height}, compact.frames[0]);
  bool controlled = false;
  for (const PngChunk& chunk : ReadPngChunks(first)) {
    if (chunk.type == "IEND") break;
    if (chunk.type == "IDAT" && !controlled) {
      std::vector<std::uint8_t> control;
      PutBigEndian32(control, static_cast<std::uint32_t>(frames.size()));
      PutBigEndian32(control, 0);  // plays: forever
      PutPngChunk(out, "acTL", control);
      frameControl({0, 0, width, height}, frames[0].delay_ms, false);
      controlled = true;
    }
    PutPngChunk(out, chunk.type, chunk.data);
  }
  for (std::size_t f = 1; f < frames.size(); ++f) {
    const std::vector<std::uint8_t>& before = compact.frames[f - 1];
    const std::vector<std::uint8_t>& now = compact.frames[f];
    const Region r = ChangedRegion(before, now, width, height);
    std::vector<std::uint8_t> piece = encode(r, Cut(now, width, r));
    // Drawn over, unchanged pixels are transparent; no pixel may turn transparent then.
    bool over = false;
    if (compact.seeThrough) {
      std::vector<std::uint8_t> kept = Cut(before, width, r);
      std::vector<std::uint8_t> changes = Cut(now, width, r);
      bool possible = true;
      for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i] == kept[i]) {
          changes[i] = 0;
        } else if (changes[i] == 0) {
          possible = false;
        }
      }
      if (possible) {
        std::vector<std::uint8_t> overPiece = encode(r, changes);
        if (overPiece.size() < piece.size()) {
          piece = std::move(overPiece);
          over = true;
        }
      }
    }
    frameControl(r, frames[f].delay_ms, over);
    for (const PngChunk& chunk : ReadPngChunks(piece)) {
      if (chunk.type != "IDAT") continue;
      std::vector<std::uint8_t> data;
      PutBigEndian32(data, sequence++);
      data.insert(data.end(), chunk.data.begin(), chunk.data.end());
      PutPngChunk(out, "fdAT", data);
    }
  }
  PutPngChunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeAnimatedPng(std::uint32_t width, std::uint32_t height,
                                            const Rgb8Palette& palette,
                                            std::span<const ApngFrame> frames, ColourZero zero) {
  if (frames.empty()) throw ToolError{"an animated PNG needs a frame"};
  const CompactFrames compact = Compact(palette, frames, zero);
  const IndexedPngForm smallest =
      SmallestForm(std::vector<std::uint8_t>{static_cast<std::uint8_t>(compact.entries - 1)});
  const bool anySeeThrough = std::ranges::any_of(compact.frames, [](const auto& pixels) {
    return std::ranges::find(pixels, 0) != pixels.end();
  });
  IndexedPngForm form{smallest.bitDepth, compact.entries,
                      compact.seeThrough && (anySeeThrough || frames.size() > 1)};
  std::vector<std::uint8_t> bytes = WriteAnimation(width, height, compact, frames, form);
  // Pixels packed several to a byte make runs of a repeating pattern that whole bytes keep.
  if (form.bitDepth < 8) {
    form.bitDepth = 8;
    std::vector<std::uint8_t> whole = WriteAnimation(width, height, compact, frames, form);
    if (whole.size() < bytes.size()) bytes = std::move(whole);
  }
  return bytes;
}
