#pragma once
// GIF animations through giflib, behind ReadAnimation.
#include <cstdint>
#include <span>
#include <string>

#include "formats/animation_reader.h"

Animation ReadGifAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                           const AnimationLimits& limits);
