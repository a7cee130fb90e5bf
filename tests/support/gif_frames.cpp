/*
 * Turns a GIF into the full pictures a viewer would see, so that tests can compare what is shown
 * and not how it was encoded. giflib decodes the file, each image is drawn onto one RGBA canvas,
 * and a copy of the canvas is kept before the image's disposal is applied for the next. The other
 * two functions bring both sides of a comparison to a common form: one stretches the frames over
 * time, the other turns palette indices into the same RGBA layout.
 */
#include "support/gif_frames.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>

ShownGif ReadShownGif(const std::string& file, int turns) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "giflib cannot read " << file;
    if (gif != nullptr) DGifCloseFile(gif, &error);
    return {};
  }
  ShownGif shown;
  shown.width = gif->SWidth;
  shown.height = gif->SHeight;
  std::vector<std::uint8_t> canvas(std::size_t(shown.width) * std::size_t(shown.height) * 4, 0);
  // With 3 images and 2 turns n runs from 0 to 5, and image 0 is drawn again at n = 3 over what
  // image 2 left. The canvas is not cleared between turns.
  for (int n = 0; n < gif->ImageCount * turns; ++n) {
    const int i = n % gif->ImageCount;
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    // Stays in force for an image without a graphics control block, so that all its pixels are
    // drawn.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    // Delays are taken in the first turn only, so there is one per image however many frames are
    // returned.
    if (n < gif->ImageCount) shown.delays_cs.push_back(control.DelayTime);
    // The loop count sits in the block after the one with the application's name, hence the look
    // at pairs. A count of 0 means endless.
    for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
      const ExtensionBlock& block = image.ExtensionBlocks[b];
      const ExtensionBlock& data = image.ExtensionBlocks[b + 1];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
          data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
        shown.loopsForever = true;
      }
    }
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    const std::vector<std::uint8_t> before = canvas;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        EXPECT_LT(index, map->ColorCount) << file << " frame " << i;
        const GifColorType c = map->Colors[index];
        // On a canvas 10 wide, an image at left 3, top 2 starts at byte (2 * 10 + 3) * 4 = 92.
        std::uint8_t* to = &canvas[std::size_t((d.Top + y) * shown.width + d.Left + x) * 4];
        to[0] = c.Red;
        to[1] = c.Green;
        to[2] = c.Blue;
        to[3] = 255;
      }
    }
    shown.frames.push_back(canvas);
    // Disposal comes after the copy above, since it affects only what the next image is drawn on.
    // Background here means transparent, not the file's background colour.
    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = 0; y < d.Height; ++y) {
        auto row = canvas.begin() + (std::ptrdiff_t(d.Top + y) * shown.width + d.Left) * 4;
        std::fill(row, row + d.Width * 4, 0);
      }
    } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  DGifCloseFile(gif, &error);
  return shown;
}

std::vector<std::vector<std::uint8_t>> EveryHundredth(const ShownGif& gif) {
  std::vector<std::vector<std::uint8_t>> shown;
  for (std::size_t n = 0; n < gif.frames.size(); ++n) {
    // The remainder reuses the delays in later turns: delays 3 and 2 over two turns give 3 + 2 + 3
    // + 2 = 10 pictures. A frame with delay 0 adds none.
    shown.insert(shown.end(), static_cast<std::size_t>(gif.delays_cs[n % gif.delays_cs.size()]),
                 gif.frames[n]);
  }
  return shown;
}

std::vector<std::uint8_t> IndicesAsRgba(const std::vector<std::uint8_t>& indices,
                                        const std::vector<std::uint8_t>& palette,
                                        bool zeroSeeThrough) {
  std::vector<std::uint8_t> rgba;
  for (const std::uint8_t i : indices) {
    if (zeroSeeThrough && i == 0) {
      rgba.insert(rgba.end(), {0, 0, 0, 0});
    } else {
      rgba.insert(rgba.end(), {palette[i * 3u], palette[i * 3u + 1], palette[i * 3u + 2], 255});
    }
  }
  return rgba;
}
