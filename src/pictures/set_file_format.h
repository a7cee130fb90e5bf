#pragma once
// Layout facts of the QEP picture-set file, shared by its reader and writer and by the tooling.
#include <cstdint>
#include <string_view>

inline constexpr std::string_view QepMagicV4 = "QEPv4";  // the one that is written
inline constexpr std::string_view QepMagicV3 = "QEPv3";  // read like version 4
inline constexpr std::uint32_t QepMagicBytes = 5;

// Magic, then the 16-bit picture count, then the four bytes of HeaderExtra.
inline constexpr std::uint32_t QepCountOffset = 5;
inline constexpr std::uint32_t QepHeaderExtraOffset = 7;
inline constexpr std::uint32_t QepHeaderBytes = 11;

// Width and height (16 bits each), next, speed, extra; the pixels follow.
inline constexpr std::uint32_t QepRecordHeaderBytes = 7;

// The largest width or height that the block's dimension bytes hold.
inline constexpr std::uint16_t QepMaxPictureSide = 255;

constexpr bool IsQepMagic(std::string_view five) {
  return five == QepMagicV4 || five == QepMagicV3;
}

// The pixel bytes a record holds: width x height counted in 16 bits, the product's low 16 bits.
constexpr std::uint16_t QepPixelCount(std::uint16_t width, std::uint16_t height) {
  return static_cast<std::uint16_t>(std::uint32_t{width} * height);
}
