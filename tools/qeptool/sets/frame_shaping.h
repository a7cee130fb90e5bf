#pragma once
// Frames cut and resized on their way from an animation's canvas to pictures.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A colour as one number, for counting and looking colours up.
constexpr std::uint32_t PackedRgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

struct CropArea {
  std::uint32_t width = 0, height = 0, x = 0, y = 0;
};

// Whole-pixel steps keep pixel art's hard edges (each picture pixel is the source pixel under its
// centre); area averaging gives each picture pixel the mean of the source it covers, which suits
// photographs.
enum class Resampler { Pixel, Area };

struct SizeRequest {
  std::optional<CropArea> crop;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> fit;  // the largest sides
  std::optional<double> scale;
  std::optional<Resampler> resampler;  // chosen by the source when not given
};

// "WxH+X+Y", "WxH" and a factor such as "0.5" or "2"; usage errors name the option.
CropArea ParseCrop(std::string_view text);
std::pair<std::uint32_t, std::uint32_t> ParseSides(std::string_view text, std::string_view option);
double ParseScale(std::string_view text);
Resampler ParseResampler(std::string_view text);

// The sides after fitting or scaling `width` x `height`, at least 1 each, keeping the aspect
// ratio; the same sides without either.
std::pair<std::uint32_t, std::uint32_t> ShapedSides(std::uint32_t width, std::uint32_t height,
                                                    const SizeRequest& request);

// Pixel art by the look of a frame: at most 256 colours, no partial transparency and most pixels
// the same as their right neighbour.
Resampler ResamplerFor(std::span<const std::uint8_t> rgba, std::uint32_t width,
                       std::uint32_t height);

// The crop of a red, green, blue, alpha image.
std::vector<std::uint8_t> CropRgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                   const CropArea& area);
std::vector<std::uint8_t> ResizeRgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t toWidth,
                                     std::uint32_t toHeight, Resampler resampler);
