#pragma once
// Animated and still PNGs, behind ReadAnimation: the animation chunks here, each frame's pixels
// through libpng.
#include <cstdint>
#include <span>
#include <string>

#include "formats/animation_reader.h"

void ReadPngAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                      AnimationSink& sink);
