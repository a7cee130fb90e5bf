#pragma once
// Builds the bytes of a QEP file from its parts, for tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct QepRecord {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t next = 0;
  std::uint8_t speed = 0;
  std::uint8_t extra = 0;
  std::vector<std::uint8_t> pixels;  // (width * height) mod 65536 bytes in a well-formed record
};

struct QepFile {
  std::string magic = "QEPv4";
  std::array<std::uint8_t, 4> headerExtra{};
  std::vector<QepRecord> records;
  std::vector<std::uint8_t> trailing;
};

std::vector<std::uint8_t> QepBytes(const QepFile& file);
// A record whose pixels are a pattern that differs from picture to picture.
QepRecord PatternRecord(std::uint16_t width, std::uint16_t height, std::uint8_t seed);

// Pictures of up to 40 x 40 with random links, speeds and extra bytes.
QepFile RandomSet(std::mt19937& random, int count);
// A pattern record that links to `next`.
QepRecord Linked(std::uint16_t width, std::uint16_t height, std::uint8_t next);
// The first `size` bytes.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size);

// About 0.5 MB whose records promise 280 TB: 65,535 records that each declare 65,535 x 65,535
// and hold one pixel, the 16-bit pixel count having wrapped to 1. Picture p links to p + 1
// (mod 256) and its pixel is p % 255 + 1; header-extra is 01 02 03 04.
QepFile WrappedSizesSet();

// The parts of a well-formed QEPv4 or QEPv3 file; throws std::runtime_error on anything else.
QepFile QepFromBytes(const std::vector<std::uint8_t>& bytes);
