#pragma once
// A set of pictures from an animation: one picture per frame as a viewer shows it, linked into
// one chain, timed by the frames' delays, in one palette.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/animation_reader.h"
#include "screen/palette.h"

struct AnimationSet {
  std::uint16_t width = 0;  // of every picture: the canvas's
  std::uint16_t height = 0;
  std::vector<std::vector<std::uint8_t>> pictures;  // pixels, rows top first
  std::vector<std::uint8_t> speeds;
  Palette palette;
  std::size_t colours = 0;        // distinct colours of the frames, in the palette's 6 bits
  std::size_t pixelsChanged = 0;  // pixels whose colour the palette could not hold
};

// Colour 0 is kept for the pixels left transparent. The colours of the built-in default palette
// keep their entries there; other colours take the remaining entries from the top down, and the
// rest of the palette stays the default one, so that the editor's own colours still match.
// Beyond 255 colours the most frequent ones are kept and the others drawn in the nearest.
AnimationSet SetFromAnimation(const Animation& animation);
