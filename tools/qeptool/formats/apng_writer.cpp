/*
 * Builds an animated PNG around ordinary ones made by EncodeIndexedPng. The first frame's PNG
 * supplies the header, the palette and the image data, with acTL and fcTL put before its first
 * IDAT. Each later frame is compared with the one before, cut to the changed rectangle and encoded
 * by itself, and its IDAT data goes out again as fdAT. One sequence counter runs through all fcTL
 * and fdAT chunks, so they must be written in the order they are numbered.
 */
#include "formats/apng_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/tool_error.h"
#include "formats/png_chunks.h"
#include "formats/png_io.h"

namespace {

// The defaults make the one-pixel corner region that ChangedRegion returns for equal frames.
struct Region {
  std::uint32_t x = 0, y = 0, width = 1, height = 1;
};

// The smallest rectangle that holds every pixel in which the two canvases differ; a pixel in the
// corner when none does, as a frame cannot be empty.
Region ChangedRegion(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                     std::uint32_t width, std::uint32_t height) {
  // Left and top start past the last column and row, so the first differing pixel replaces them.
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
      // Rows are visited downwards, so the latest one is the lowest.
      bottom = y;
    }
  }
  if (!any) return {};
  // Both edges are inclusive: changes in columns 3 to 7 give a width of 7 - 3 + 1 = 5.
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

}  // namespace

std::vector<std::uint8_t> EncodeAnimatedPng(std::uint32_t width, std::uint32_t height,
                                            const Rgb8Palette& palette,
                                            std::span<const ApngFrame> frames, ColourZero zero) {
  if (frames.empty()) throw ToolError{"an animated PNG needs a frame"};
  std::vector<std::uint8_t> out(PngFileSignature.begin(), PngFileSignature.end());
  std::uint32_t sequence = 0;

  // fcTL: sequence, width, height, x, y, delay as a fraction, dispose_op, blend_op. Disposing of
  // nothing (APNG_DISPOSE_OP_NONE) and blending by replacing (APNG_BLEND_OP_SOURCE) let a
  // rectangle turn pixels transparent as well as opaque.
  const auto frameControl = [&](const Region& r, std::uint16_t delay_ms) {
    std::vector<std::uint8_t> data;
    // With three frames of one data chunk each, the numbers are fcTL 0, fcTL 1, fdAT 2, fcTL 3,
    // fdAT 4; the first frame's IDAT carries none.
    PutBigEndian32(data, sequence++);
    PutBigEndian32(data, r.width);
    PutBigEndian32(data, r.height);
    PutBigEndian32(data, r.x);
    PutBigEndian32(data, r.y);
    PutBigEndian16(data, delay_ms);
    PutBigEndian16(data, 1000);  // milliseconds
    data.push_back(0);
    data.push_back(0);
    PutPngChunk(out, "fcTL", data);
  };

  const std::vector<std::uint8_t> first =
      EncodeIndexedPng(width, height, frames[0].pixels, palette, zero);
  bool controlled = false;
  for (const PngChunk& chunk : ReadPngChunks(first)) {
    // Held back until the other frames are written, as IEND must come last.
    if (chunk.type == "IEND") break;
    // The flag keeps these chunks from being repeated when the image data spans several IDATs.
    if (chunk.type == "IDAT" && !controlled) {
      std::vector<std::uint8_t> control;
      PutBigEndian32(control, static_cast<std::uint32_t>(frames.size()));
      PutBigEndian32(control, 0);  // plays: forever
      PutPngChunk(out, "acTL", control);
      frameControl({0, 0, width, height}, frames[0].delay_ms);
      controlled = true;
    }
    PutPngChunk(out, chunk.type, chunk.data);
  }
  for (std::size_t f = 1; f < frames.size(); ++f) {
    // Palette indices are compared, not colours. The previous frame is what the canvas shows,
    // since no frame is disposed of.
    const Region r = ChangedRegion(frames[f - 1].pixels, frames[f].pixels, width, height);
    frameControl(r, frames[f].delay_ms);
    const std::vector<std::uint8_t> piece =
        EncodeIndexedPng(r.width, r.height, Cut(frames[f].pixels, width, r), palette, zero);
    for (const PngChunk& chunk : ReadPngChunks(piece)) {
      // The piece's own header and palette are dropped, so its data is read with those of the
      // first PNG; hence the same palette and zero for every encoding.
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
