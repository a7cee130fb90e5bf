#pragma once
// GIF files decoded by giflib and composited the way browsers show them, for tests.
#include <cstdint>
#include <string>
#include <vector>

struct ShownGif {
  int width = 0;
  int height = 0;
  bool loopsForever = false;
  std::vector<int> delays_cs;
  // Each frame as shown: red, green, blue, alpha per pixel.
  std::vector<std::vector<std::uint8_t>> frames;
};

// Fails the test (and returns nothing) when giflib cannot read the file. With more than one
// turn the frames are drawn again over what the last one left, as a looping player does.
ShownGif ReadShownGif(const std::string& file, int turns = 1);

// The picture shown during each hundredth of a second, turn after turn as read: GIFs that split
// the same showing into frames differently give the same.
std::vector<std::vector<std::uint8_t>> EveryHundredth(const ShownGif& gif);

// The frames a canvas of palette indices shows through an 8-bit palette (768 bytes), index 0
// transparent when zeroSeeThrough.
std::vector<std::uint8_t> IndicesAsRgba(const std::vector<std::uint8_t>& indices,
                                        const std::vector<std::uint8_t>& palette,
                                        bool zeroSeeThrough = false);
