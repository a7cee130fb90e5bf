#pragma once
// The picture enlarged to its place in a window or on a page, as nearest-neighbour scaling by
// whole factors followed by one linear step shows it: every picture pixel a sharp block, the
// blocks' edges blended over at most one output pixel. Only what changed is redrawn. Pure
// arithmetic.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/common/display_pixels.h"
#include "hosts/common/letterbox.h"

// One window pixel along one axis: the two picture pixels it blends and the share of the second,
// out of 256.
struct ScaleTap {
  std::uint16_t first = 0, second = 0;
  std::uint16_t weight = 0;
  friend bool operator==(const ScaleTap&, const ScaleTap&) = default;
};

// The taps of outputLength pixels showing sourceLength pixels first enlarged factor times:
// linear sampling at pixel centres, clamped at the edges.
std::vector<ScaleTap> ScaleTaps(int sourceLength, int factor, int outputLength);

// 0xFFRRGGBB picture pixels, 320 x 200. The blend treats the two outer channels alike, so pixels
// packed 0xFFBBGGRR (a canvas's bytes R, G, B, A) come out packed the same way.
using PicturePixels = std::span<const std::uint32_t, PictureWidth_px * PictureHeight_px>;

class PictureScaler {
public:
  void SetOutput(PixelSize output);
  PixelSize output() const { return output_; }

  // Writes the output pixels that show any picture pixel of `changed` into out (rows pitch_px
  // pixels apart) and returns the output rectangle written, empty when there was nothing.
  PixelRect Scale(PicturePixels picture, PixelRect changed, std::uint32_t* out, int pitch_px);
  // The same for the display seen through colours, in any order of four byte-wide channels.
  // Only the display rows and columns that the written pixels show are looked up.
  PixelRect Scale(const DisplayMemory& display, const PixelColours& colours, PixelRect changed,
                  std::uint32_t* out, int pitch_px);

private:
  // rowPixels(y, first, last) gives picture row y, valid at least in columns first..last.
  template <class RowPixels>
  PixelRect ScaleFrom(const RowPixels& rowPixels, PixelRect changed, std::uint32_t* out,
                      int pitch_px);
  void ScaleRow(const std::uint32_t* row, int firstColumn, int lastColumn,
                std::vector<std::uint32_t>& line) const;

  PixelSize output_;
  std::vector<ScaleTap> columns_, rows_;
  std::vector<int> blendedColumns_;  // the output columns whose taps blend two picture pixels
  std::vector<std::uint32_t> upper_, lower_;  // the two picture rows of the output row, scaled
  std::array<std::uint32_t, PictureWidth_px> lookedUp_{};  // one display row through the colours
};
