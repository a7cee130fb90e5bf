#pragma once
// A set of pictures from an animation: one picture per frame as a viewer shows it, linked into
// one chain, timed by the frames' delays, in one palette.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/palette.h"
#include "sets/animation_import.h"
#include "sets/timing.h"

struct ColourChoices {
  bool dither = false;                    // when colours must be reduced
  std::array<std::uint8_t, 3> matte{};    // what partly transparent pixels are laid on
  bool keepDelays = false;                // repeat pictures at speed 0 rather than one speed
};

struct AnimationSet {
  std::uint16_t width = 0;  // of every picture
  std::uint16_t height = 0;
  std::vector<std::vector<std::uint8_t>> pictures;  // pixels, rows top first
  std::vector<std::uint8_t> speeds;
  Palette palette;
  std::size_t colours = 0;  // distinct colours of the frames, in the palette's 6 bits
  bool quantized = false;   // more than 255: the palette is a reduction
  ChainSpeed timing;        // without keepDelays
};

// Colour 0 is kept for the pixels left wholly transparent; any other pixel is laid on the matte.
// The colours of the built-in default palette keep their entries there; other colours take the
// remaining entries from the top down, and the rest of the palette stays the default one, so that
// the editor's own colours still match. Beyond 255 colours a quantizer chooses 255, with error
// diffusion if asked.
// Every picture has the one speed whose turn is nearest to the animation's, or with keepDelays a
// frame is as many pictures of speed 0 as its delay has ticks; more than maxPictures is refused.
AnimationSet SetFromAnimation(const Animation& animation, const ColourChoices& choices,
                              std::size_t maxPictures, const std::string& name);
