/*
 * Goes through a PNG's chunks in file order and composites each frame onto one canvas. An fcTL
 * opens a frame, the IDAT or fdAT chunks after it add compressed data, and the next fcTL or the
 * end of the chunks closes it. Closing a frame checks and clips its rectangle, decodes it, draws
 * it, hands the canvas to the sink and only then applies the disposal. A still PNG takes the same
 * path with a frame control made up for it.
 */
#include "formats/apng_reader.h"

#include <png.h>

#include <algorithm>
#include <optional>

#include "cli/tool_error.h"
#include "formats/png_chunks.h"

namespace {

// fcTL: where a frame goes, for how long, and how it meets what is there.
struct FrameControl {
  std::uint32_t width = 0, height = 0, x = 0, y = 0;
  std::uint64_t delay_us = 0;
  std::uint8_t dispose = 0;  // 0 none, 1 to transparent black, 2 back to what was before
  std::uint8_t blend = 0;    // 0 replaces, 1 is drawn over
};

constexpr std::uint8_t DisposeToBackground = 1;
constexpr std::uint8_t DisposeToPrevious = 2;
constexpr std::uint8_t BlendOver = 1;

// The first four bytes, the sequence number, are skipped, as frames are taken in the order of
// their chunks.
FrameControl ParseFrameControl(std::span<const std::uint8_t> data, const std::string& name) {
  if (data.size() != 26)
    throw ToolError{name + ": an fcTL chunk of " + std::to_string(data.size()) + " bytes, not 26"};
  FrameControl control;
  control.width = ReadBigEndian32(data.subspan(4));
  control.height = ReadBigEndian32(data.subspan(8));
  control.x = ReadBigEndian32(data.subspan(12));
  control.y = ReadBigEndian32(data.subspan(16));
  const std::uint16_t numerator = ReadBigEndian16(data.subspan(20));
  std::uint16_t denominator = ReadBigEndian16(data.subspan(22));
  if (denominator == 0) denominator = 100;  // hundredths, as the format says
  // Adding half the denominator rounds to the nearest microsecond: 2/3 of a second gives (2000000
  // + 1) / 3 = 666667.
  control.delay_us = (std::uint64_t{numerator} * 1000000 + denominator / 2) / denominator;
  // Neither value is range-checked here. A disposal other than 1 or 2 leaves the canvas as drawn,
  // and a blend other than 1 replaces.
  control.dispose = data[24];
  control.blend = data[25];
  return control;
}

// The pixels of one frame: a PNG of its own made of the file's header at the frame's size, its
// palette and transparency, and the frame's compressed data, which libpng decodes.
std::vector<std::uint8_t> DecodeFrame(std::span<const std::uint8_t> header,
                                      const std::vector<PngChunk>& colourChunks,
                                      const FrameControl& control,
                                      const std::vector<std::uint8_t>& data,
                                      const std::string& name) {
  std::vector<std::uint8_t> png(PngFileSignature.begin(), PngFileSignature.end());
  std::vector<std::uint8_t> ihdr;
  PutBigEndian32(ihdr, control.width);
  PutBigEndian32(ihdr, control.height);
  // The last five header bytes (bit depth, colour type, compression, filter and interlace methods)
  // hold for every frame; only the size differs.
  ihdr.insert(ihdr.end(), header.begin() + 8, header.end());
  PutPngChunk(png, "IHDR", ihdr);
  for (const PngChunk& chunk : colourChunks) PutPngChunk(png, chunk.type, chunk.data);
  PutPngChunk(png, "IDAT", data);
  PutPngChunk(png, "IEND", {});

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> rgba;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) != 0) {
    image.format = PNG_FORMAT_RGBA;
    // RequireFrameWithinCanvasArea has run by now, so this buffer is no larger than the canvas.
    // The row stride of 0 below means rows without padding.
    rgba.resize(std::size_t{control.width} * control.height * 4);
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0) return rgba;
  }
  // Copied before png_image_free, since the text lives inside the image structure.
  const std::string message = image.message;
  png_image_free(&image);
  throw ToolError{name + ": not a readable PNG (" + message + ")"};
}

// Offsets are unsigned, so clipping cuts only the right and bottom edges and the frame's first
// pixel falls on the clip's corner. Source rows are still control.width apart, because rgba holds
// the whole frame.
void DrawOver(std::vector<std::uint8_t>& canvas, std::uint32_t canvasWidth,
              const FrameControl& control, const FrameRectangle& clip,
              const std::vector<std::uint8_t>& rgba) {
  for (std::uint32_t y = 0; y < clip.height; ++y) {
    for (std::uint32_t x = 0; x < clip.width; ++x) {
      const std::uint8_t* from = &rgba[(std::size_t{y} * control.width + x) * 4];
      std::uint8_t* to = &canvas[((std::size_t{clip.y} + y) * canvasWidth + clip.x + x) * 4];
      const unsigned a = from[3];
      if (control.blend != BlendOver || a == 255) {
        std::copy(from, from + 4, to);
        continue;
      }
      // Besides leaving the canvas as it is, this keeps the total below from being 0 when it
      // divides.
      if (a == 0) continue;
      // Straight alpha: the frame's colour over what shows through it.
      const unsigned under = to[3] * (255 - a) / 255;
      // For a frame pixel of 200 at alpha 128 over an opaque 100, under is 127 and total 255, so
      // the colour is (25600 + 12700 + 127) / 255 = 150.
      const unsigned total = a + under;
      for (int c = 0; c < 3; ++c) {
        to[c] = static_cast<std::uint8_t>((from[c] * a + to[c] * under + total / 2) / total);
      }
      to[3] = static_cast<std::uint8_t>(total);  // at most 255
    }
  }
}

void Clear(std::vector<std::uint8_t>& canvas, std::uint32_t canvasWidth, const FrameRectangle& c) {
  for (std::uint32_t y = 0; y < c.height; ++y) {
    const auto start = canvas.begin() + static_cast<std::ptrdiff_t>(
                                            ((std::size_t{c.y} + y) * canvasWidth + c.x) * 4);
    std::fill(start, start + static_cast<std::ptrdiff_t>(c.width) * 4, std::uint8_t{0});
  }
}

}  // namespace

void ReadPngAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                      AnimationSink& sink) {
  bool whole = false;
  const std::vector<PngChunk> chunks = ReadPngChunks(bytes, &whole);
  // The 13 bytes are needed for the two sizes read below and the five bytes DecodeFrame copies.
  if (!whole || chunks.front().type != "IHDR" || chunks.front().data.size() != 13) {
    throw ToolError{name + ": not a readable PNG (cut short, or a chunk is damaged)"};
  }
  // A view into chunks, which must stay unchanged while frames are decoded.
  const std::span<const std::uint8_t> header = chunks.front().data;
  const std::uint32_t width = ReadBigEndian32(header);
  const std::uint32_t height = ReadBigEndian32(header.subspan(4));
  if (width == 0 || height == 0) throw ToolError{name + ": the canvas has no pixels"};

  std::vector<PngChunk> colourChunks;
  bool animated = false;
  for (const PngChunk& chunk : chunks) {
    if (chunk.type == "PLTE" || chunk.type == "tRNS") colourChunks.push_back(chunk);
    if (chunk.type == "acTL") animated = true;
    // Only chunks before the image data count, so an acTL after it leaves the PNG a still one.
    if (chunk.type == "IDAT") break;
  }
  // A still PNG is one frame that covers the canvas; in an animated one, the image that all
  // readers show is a frame only when an fcTL comes before it.
  const auto frames = animated ? static_cast<std::size_t>(std::count_if(
                                     chunks.begin(), chunks.end(),
                                     [](const PngChunk& chunk) { return chunk.type == "fcTL"; }))
                               : std::size_t{1};
  if (frames == 0) throw ToolError{name + ": the PNG holds no frame"};
  sink.Canvas(width, height, frames);

  // Allocated after sink.Canvas, so that a receiver can refuse the size first. All zero is
  // transparent black.
  std::vector<std::uint8_t> canvas(std::size_t{width} * height * 4, 0);
  std::optional<FrameControl> control;
  if (!animated) control = FrameControl{width, height, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> data;
  bool seenImage = false;
  std::size_t made = 0;
  bool wanted = true;
  // Completes the open frame, if there is one, from the data gathered so far. It does nothing
  // without a frame control, so the call at the first fcTL is harmless.
  const auto finishFrame = [&] {
    if (!control || !wanted) return;
    const std::string frameName = name + ": frame " + std::to_string(made);
    const FrameControl& c = *control;
    if (c.width == 0 || c.height == 0) throw ToolError{frameName + " has no pixels"};
    RequireFrameWithinCanvasArea(c.width, c.height, width, height, frameName);
    const FrameRectangle clip = ClipToCanvas(c.x, c.y, c.width, c.height, width, height);
    if (clip.width != c.width || clip.height != c.height) {
      sink.Warning(ClippedFrameWarning(name, made, width, height));
    }
    const std::vector<std::uint8_t> rgba = DecodeFrame(header, colourChunks, c, data, frameName);
    // Going back to what was before the first frame means going back to nothing.
    const std::uint8_t dispose =
        c.dispose == DisposeToPrevious && made == 0 ? DisposeToBackground : c.dispose;
    // The copy is taken before drawing, and only for the disposal that needs it.
    const std::vector<std::uint8_t> before =
        dispose == DisposeToPrevious ? canvas : std::vector<std::uint8_t>{};
    DrawOver(canvas, width, c, clip, rgba);
    // The sink sees the canvas before the disposal, which only prepares it for the next frame.
    wanted = sink.Frame(canvas, c.delay_us);
    ++made;
    if (dispose == DisposeToBackground) Clear(canvas, width, clip);
    if (dispose == DisposeToPrevious) canvas = before;
    // Both are emptied so that the next frame starts with no data of this one.
    control.reset();
    data.clear();
  };
  for (const PngChunk& chunk : chunks) {
    if (!wanted) return;
    if (chunk.type == "fcTL") {
      // The frame before must be finished while control still describes it.
      finishFrame();
      control = ParseFrameControl(chunk.data, name);
    } else if (chunk.type == "IDAT") {
      seenImage = true;
      // Without an fcTL before it, the default image of an animated PNG is no frame and its data
      // is dropped.
      if (control) data.insert(data.end(), chunk.data.begin(), chunk.data.end());
    } else if (chunk.type == "fdAT" && seenImage && chunk.data.size() >= 4) {
      // The first four bytes of an fdAT are its sequence number; the rest continues the compressed
      // stream.
      if (control) data.insert(data.end(), chunk.data.begin() + 4, chunk.data.end());
    }
  }
  // No fcTL follows the last frame, or the only one of a still PNG, so it is closed here.
  finishFrame();
}
