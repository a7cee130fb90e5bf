#pragma once
// The display seen through the DAC and enlarged to its place on the page, as the canvas's pixels
// (bytes R, G, B, A), and what changed since the last frame shown.
#include <array>
#include <cstdint>
#include <vector>

#include "hosts/common/display_pixels.h"
#include "hosts/common/letterbox.h"
#include "hosts/common/picture_scaler.h"
#include "platform/ports.h"
#include "platform/video.h"

class WebFrame {
public:
  // The picture's place on the page in device pixels; a new size is drawn whole.
  void SetOutput(PixelSize output);
  PixelSize output() const { return scaler_.output(); }
  // Brings the canvas pixels up to date and returns the rectangle of them that changed (empty
  // when none); after Invalidate, the whole picture.
  PixelRect Update(const DisplayMemory& display, const DacTable& dac);
  void Invalidate() { whole_ = true; }
  const std::uint32_t* pixels() const { return canvas_.data(); }

private:
  PixelColours colours_{};  // packed for the canvas: 0xFFBBGGRR
  PictureScaler scaler_;
  std::vector<std::uint32_t> canvas_;
  DisplayMemory shownDisplay_{};
  DacTable shownDac_{};
  bool whole_ = true;
};
