/*
 * Encodes full-canvas frames into a looping GIF held in memory, using giflib. The encoder writes
 * through a callback that appends to the output vector. The order of calls is the order of the
 * file: version and screen with the shared palette, the loop extension, then each frame's control
 * block, descriptor and rows. A failed call throws a ToolError, and the giflib handle is closed
 * before the exception leaves.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <array>
#include <memory>
#include <string>

#include "tool_error.h"

namespace {

int WriteOutput(GifFileType* gif, const GifByteType* data, int length) {
  auto* output = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  try {
    output->insert(output->end(), data, data + length);
  } catch (...) {
    return 0;  // giflib reports a failed write
  }
  // giflib compares this with the length it asked for and takes any other number as a failure.
  return length;
}

struct ColorMapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

void Check(int result, GifFileType* gif) {
  if (result != GIF_OK) throw ToolError{std::string("GIF encoder: ") + GifErrorString(gif->Error)};
}

// The application extension that makes viewers repeat the animation; a count of 0 is forever.
void PutLoopForever(GifFileType* gif) {
  static constexpr char Application[] = "NETSCAPE2.0";
  // A sub-block id of 1, then the repeat count as two bytes, low byte first.
  static constexpr GifByteType Forever[] = {1, 0, 0};
  Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif);
  // The block is the 11 characters alone, without the terminating null.
  Check(EGifPutExtensionBlock(gif, 11, Application), gif);
  Check(EGifPutExtensionBlock(gif, sizeof Forever, Forever), gif);
  Check(EGifPutExtensionTrailer(gif), gif);
}

void PutFrame(GifFileType* gif, std::uint16_t width, std::uint16_t height, const GifFrame& frame) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = frame.delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  // A graphics control extension applies to the image that follows it, so it must be written
  // before the descriptor.
  Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()), gif);
  // With no local colour map, the frame uses the screen's palette.
  Check(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), gif);
  // EGifPutLine takes a writable row, while the frame is const, so each row is copied here first.
  // The frame must hold width * height pixels; row 2 of a canvas 320 wide starts at 640.
  std::vector<GifPixelType> row(width);
  for (std::uint16_t y = 0; y < height; ++y) {
    const auto start = frame.pixels.begin() + std::ptrdiff_t{y} * width;
    std::copy(start, start + width, row.begin());
    Check(EGifPutLine(gif, row.data(), width), gif);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeAnimatedGif(std::uint16_t width, std::uint16_t height,
                                            const Rgb8Palette& palette,
                                            std::span<const GifFrame> frames) {
  std::array<GifColorType, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  }
  const std::unique_ptr<ColorMapObject, ColorMapFree> map(GifMakeMapObject(256, colours.data()));
  if (!map) throw ToolError{"GIF encoder: out of memory"};

  std::vector<std::uint8_t> output;
  int error = 0;
  GifFileType* gif = EGifOpen(&output, WriteOutput, &error);
  if (gif == nullptr) throw ToolError{std::string("GIF encoder: ") + GifErrorString(error)};
  try {
    // Must come before the screen descriptor, since giflib writes the version stamp together with
    // it.
    EGifSetGifVersion(gif, true);  // extensions need GIF89a
    Check(EGifPutScreenDesc(gif, width, height, 8, 0, map.get()), gif);
    PutLoopForever(gif);
    for (const GifFrame& frame : frames) PutFrame(gif, width, height, frame);
  } catch (...) {
    // Closing also frees the handle. The exception already carries its own message text, so
    // nothing is lost with gif->Error.
    EGifCloseFile(gif, &error);
    throw;
  }
  // Closing writes the file's trailer and so can fail too. The code comes back through error
  // because the handle is no longer usable.
  if (EGifCloseFile(gif, &error) != GIF_OK) {
    throw ToolError{std::string("GIF encoder: ") + GifErrorString(error)};
  }
  return output;
}
