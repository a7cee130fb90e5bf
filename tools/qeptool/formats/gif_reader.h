#pragma once
// GIF animations, decoded by qeptool's own LZW decoder, behind ReadAnimation.
#include <cstdint>
#include <span>
#include <string>

#include "formats/animation_reader.h"

void ReadGifAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                      const ReadingChoices& choices, AnimationSink& sink);
