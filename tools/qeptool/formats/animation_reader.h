#pragma once
// Animated GIFs and PNGs (and still PNGs, as animations of one frame) read the way a viewer shows
// them: every frame composited onto the canvas with the disposal and blending its file asks for.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct AnimationFrame {
  std::vector<std::uint8_t> rgba;  // the whole canvas, red, green, blue, alpha per pixel
  std::uint64_t delay_us = 0;
};

struct Animation {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<AnimationFrame> frames;
};

struct AnimationLimits {
  std::uint32_t maxSide;
  std::size_t maxFrames;
};

enum class AnimationKind { None, Gif, Png };

// By the signature.
AnimationKind DetectAnimation(std::span<const std::uint8_t> bytes);

// Throws ToolError naming `name` when the file cannot be read, its canvas has a side above
// maxSide or it holds more than maxFrames frames; those are refused before their pixels are
// decoded.
Animation ReadAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                        const AnimationLimits& limits);

// What the GIF and the PNG reader refuse, in the same words.
void RequireCanvasWithin(std::uint32_t width, std::uint32_t height, const std::string& name,
                         const AnimationLimits& limits);
void RequireAnotherFrame(std::size_t framesSoFar, const std::string& name,
                         const AnimationLimits& limits);
