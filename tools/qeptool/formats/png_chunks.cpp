/*
 * Splits PNG bytes into chunks and appends new chunks to a buffer, sharing big-endian helpers
 * between the two directions. Reading checks the signature, then steps from chunk to chunk and
 * stops at the first that does not fit or has a wrong CRC. The chunks it returns are views into
 * the caller's bytes, which must outlive them.
 */
#include "formats/png_chunks.h"

#include <zlib.h>

#include <algorithm>

namespace {

std::uint32_t ChunkCrc(std::span<const std::uint8_t> typeAndData) {
  return static_cast<std::uint32_t>(crc32_z(0, typeAndData.data(), typeAndData.size()));
}

}  // namespace

std::uint32_t ReadBigEndian32(std::span<const std::uint8_t> bytes) {
  // The top bytes are widened first: as a plain int, 0x80 << 24 would reach the sign bit.
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint16_t ReadBigEndian16(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

void PutBigEndian32(std::vector<std::uint8_t>& to, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    to.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
  }
}

void PutBigEndian16(std::vector<std::uint8_t>& to, std::uint16_t value) {
  to.push_back(static_cast<std::uint8_t>(value >> 8));
  to.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

std::vector<PngChunk> ReadPngChunks(std::span<const std::uint8_t> png, bool* whole) {
  std::vector<PngChunk> chunks;
  if (whole != nullptr) *whole = false;
  if (png.size() < PngFileSignature.size() ||
      !std::equal(PngFileSignature.begin(), PngFileSignature.end(), png.begin())) {
    return chunks;
  }
  for (std::size_t at = PngFileSignature.size(); png.size() - at >= 12;) {
    const std::uint32_t length = ReadBigEndian32(png.subspan(at, 4));
    // Comparing with what is left avoids a sum that could overflow. With 20 bytes left, 12 go to
    // length, type and CRC, so a length of 8 fits and 9 ends the walk.
    if (length > png.size() - at - 12) break;
    const auto typeAndData = png.subspan(at + 4, 4 + std::size_t{length});
    if (ChunkCrc(typeAndData) != ReadBigEndian32(png.subspan(at + 8 + length, 4))) break;
    const PngChunk chunk{{reinterpret_cast<const char*>(typeAndData.data()), 4},
                         typeAndData.subspan(4)};
    chunks.push_back(chunk);
    at += 12 + std::size_t{length};
    if (chunk.type == "IEND") {
      if (whole != nullptr) *whole = true;
      break;
    }
  }
  return chunks;
}

void PutPngChunk(std::vector<std::uint8_t>& to, std::string_view type,
                 std::span<const std::uint8_t> data) {
  PutBigEndian32(to, static_cast<std::uint32_t>(data.size()));  // chunks here are far below 2^31
  const std::size_t typeAt = to.size();
  to.insert(to.end(), type.begin(), type.end());
  to.insert(to.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length field, hence the start at typeAt.
  PutBigEndian32(to, ChunkCrc(std::span(to).subspan(typeAt)));
}
