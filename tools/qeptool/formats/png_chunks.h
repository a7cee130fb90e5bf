#pragma once
// The chunk layer of PNG files: what libpng does not write or read for us, the animation chunks,
// goes through here.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

inline constexpr std::array<std::uint8_t, 8> PngFileSignature = {0x89, 'P',  'N',  'G',
                                                                  '\r', '\n', 0x1A, '\n'};

struct PngChunk {
  std::string_view type;  // four letters
  std::span<const std::uint8_t> data;
};

// The chunks after the signature, up to IEND or as far as they are whole and their CRCs right;
// empty when the bytes are no PNG. `whole` says whether they reached IEND that way.
std::vector<PngChunk> ReadPngChunks(std::span<const std::uint8_t> png, bool* whole = nullptr);

std::uint32_t ReadBigEndian32(std::span<const std::uint8_t> bytes);
std::uint16_t ReadBigEndian16(std::span<const std::uint8_t> bytes);
void PutBigEndian32(std::vector<std::uint8_t>& to, std::uint32_t value);
void PutBigEndian16(std::vector<std::uint8_t>& to, std::uint16_t value);

// Appends a chunk: length, type, data and CRC.
void PutPngChunk(std::vector<std::uint8_t>& to, std::string_view type,
                 std::span<const std::uint8_t> data);
