#pragma once
// Reads a PNG as it is stored, with libpng alone (not through the code under test).
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

struct StoredPng {
  bool read = false;  // false when the file is missing or not a PNG
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> transparency;  // tRNS alpha per palette entry, when present
  std::vector<std::uint8_t> rows;          // the rows' bytes as stored, top row first

  // The palette index of a pixel of an indexed image, of any bit depth.
  std::uint8_t Index(std::uint32_t x, std::uint32_t y) const;
};

StoredPng ReadStoredPng(const std::filesystem::path& file);
