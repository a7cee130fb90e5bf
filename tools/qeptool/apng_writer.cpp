/*
 * Assembles an animated PNG from ordinary PNGs made by EncodeIndexedPng. The first frame's chunks
 * are copied whole, with the animation chunks put in before its image data; each later frame is
 * cut down to the rectangle that changed, encoded by itself, and only its IDAT data is kept,
 * wrapped as fdAT. One sequence counter runs through the fcTL and fdAT chunks, so they must be
 * written in playing order.
 */
#include "apng_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "png_io.h"
#include "tool_error.h"

namespace {

constexpr std::size_t SignatureSize = 8;

// Both members are views into the PNG they were read from, so that vector must outlive the chunk.
struct Chunk {
  std::string_view type;
  std::span<const std::uint8_t> data;
};

std::uint32_t BigEndian(std::span<const std::uint8_t> bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The chunks of a PNG that libpng has just written, so well formed.
std::vector<Chunk> Chunks(std::span<const std::uint8_t> png) {
  std::vector<Chunk> chunks;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes besides
  // the data. IHDR at 8 with 13 data bytes puts the next chunk at 33.
  for (std::size_t at = SignatureSize; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndian(png.subspan(at, 4));
    chunks.push_back({{reinterpret_cast<const char*>(png.data() + at + 4), 4},
                      png.subspan(at + 8, length)});
    at += 12 + length;
  }
  return chunks;
}

class ChunkWriter {
public:
  std::vector<std::uint8_t> bytes;

  // The target is a parameter so that the same code fills chunk payloads and the file itself.
  void Put32(std::vector<std::uint8_t>& to, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      to.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
    }
  }
  void Put16(std::vector<std::uint8_t>& to, std::uint32_t value) {
    to.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
    to.push_back(static_cast<std::uint8_t>(value & 0xFF));
  }
  void Write(std::string_view type, std::span<const std::uint8_t> data) {
    Put32(bytes, static_cast<std::uint32_t>(data.size()));  // libpng's chunks and ours are small
    // The CRC covers the type and the data but not the length. The start is kept as an index
    // because the inserts may move the buffer; the pointer is taken only after them.
    const std::size_t typeAt = bytes.size();
    bytes.insert(bytes.end(), type.begin(), type.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    const auto* from = bytes.data() + typeAt;
    const uLong crc = crc32(crc32(0, nullptr, 0), from, static_cast<uInt>(bytes.size() - typeAt));
    Put32(bytes, static_cast<std::uint32_t>(crc));
  }
};

// The default, one pixel at the origin, is what ChangedRegion returns for equal canvases.
struct Region {
  std::uint32_t x = 0, y = 0, width = 1, height = 1;
};

// The smallest rectangle that holds every pixel in which the two canvases differ; a pixel in the
// corner when none does, as a frame cannot be empty.
Region ChangedRegion(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                     std::uint32_t width, std::uint32_t height) {
  // The left and top edges start past the canvas so that the first difference pulls them in.
  // Differences at (3, 2) and (5, 4) give x 3, y 2, width 3, height 3.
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
      // Rows are visited downwards, so the latest one with a difference is the bottom.
      bottom = y;
    }
  }
  if (!any) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

// Copies the rectangle row by row into a tightly packed buffer. With a canvas 10 wide and r at (3,
// 2), the first row starts at index 23.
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
  ChunkWriter out;
  static constexpr std::array<std::uint8_t, SignatureSize> Signature = {0x89, 'P',  'N',  'G',
                                                                         '\r', '\n', 0x1A, '\n'};
  out.bytes.assign(Signature.begin(), Signature.end());
  // Frame 0 uses number 0 for its fcTL, and its IDAT chunks carry none; frame 1 then takes 1 for
  // its fcTL and 2 for its first fdAT.
  std::uint32_t sequence = 0;

  // fcTL: sequence, width, height, x, y, delay as a fraction, dispose_op, blend_op. Disposing of
  // nothing (APNG_DISPOSE_OP_NONE) and blending by replacing (APNG_BLEND_OP_SOURCE) let a
  // rectangle turn pixels transparent as well as opaque.
  const auto frameControl = [&](const Region& r, std::uint16_t delay_ms) {
    std::vector<std::uint8_t> data;
    out.Put32(data, sequence++);
    out.Put32(data, r.width);
    out.Put32(data, r.height);
    out.Put32(data, r.x);
    out.Put32(data, r.y);
    // The delay is a fraction of a second: 80 ms is written as 80/1000.
    out.Put16(data, delay_ms);
    out.Put16(data, 1000);
    data.push_back(0);
    data.push_back(0);
    out.Write("fcTL", data);
  };

  const std::vector<std::uint8_t> first =
      EncodeIndexedPng(width, height, frames[0].pixels, palette, zero);
  bool controlled = false;
  for (const Chunk& chunk : Chunks(first)) {
    // IEND has to close the whole file, so it is held back until the last frame is written.
    if (chunk.type == "IEND") break;
    // The image data may be split over several IDAT chunks; acTL and the first fcTL go in once,
    // before the first of them.
    if (chunk.type == "IDAT" && !controlled) {
      std::vector<std::uint8_t> control;
      out.Put32(control, static_cast<std::uint32_t>(frames.size()));
      out.Put32(control, 0);  // plays: forever
      out.Write("acTL", control);
      frameControl({0, 0, width, height}, frames[0].delay_ms);
      controlled = true;
    }
    out.Write(chunk.type, chunk.data);
  }
  for (std::size_t f = 1; f < frames.size(); ++f) {
    // Nothing is disposed of, so the canvas still shows the previous frame and only the
    // differences need drawing. An unchanged frame redraws one pixel, which keeps its delay.
    const Region r = ChangedRegion(frames[f - 1].pixels, frames[f].pixels, width, height);
    frameControl(r, frames[f].delay_ms);
    const std::vector<std::uint8_t> piece =
        EncodeIndexedPng(r.width, r.height, Cut(frames[f].pixels, width, r), palette, zero);
    for (const Chunk& chunk : Chunks(piece)) {
      // The piece's header and palette are dropped, so its pixels are read with the first frame's
      // palette.
      if (chunk.type != "IDAT") continue;
      std::vector<std::uint8_t> data;
      out.Put32(data, sequence++);
      data.insert(data.end(), chunk.data.begin(), chunk.data.end());
      out.Write("fdAT", data);
    }
  }
  out.Write("IEND", {});
  // A member is not moved implicitly on return, so without std::move the whole file would be
  // copied.
  return std::move(out.bytes);
}
