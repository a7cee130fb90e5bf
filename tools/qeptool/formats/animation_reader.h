#pragma once
// Animated GIFs and PNGs (and still PNGs, as animations of one frame) read the way a viewer shows
// them: every frame composited onto the canvas with the disposal and blending its file asks for.
#include <cstdint>
#include <span>
#include <string>

// What a reader hands on, in this order: the canvas and how many frames it will make (before
// any pixel is decoded, so that the receiver can refuse the work), then each frame when it is
// complete, the whole canvas as red, green, blue and alpha, until the receiver wants no more.
// Warnings come at any time.
class AnimationSink {
public:
  virtual ~AnimationSink() = default;
  virtual void Canvas(std::uint32_t width, std::uint32_t height, std::size_t frames) = 0;
  virtual bool Frame(std::span<const std::uint8_t> rgba, std::uint64_t delay_us) = 0;
  virtual void Warning(const std::string& message) = 0;
};

struct ReadingChoices {
  // Every GIF image a frame of its own, also those without a delay.
  bool everyImage = false;
};

enum class AnimationKind { None, Gif, Png };

// By the signature.
AnimationKind DetectAnimation(std::span<const std::uint8_t> bytes);

// Throws ToolError naming `name` when the file cannot be read or makes no frame. A frame that
// reaches beyond the canvas is clipped to it, with a warning.
void ReadAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                   const ReadingChoices& choices, AnimationSink& sink);

// What the GIF and the PNG reader share. Where a frame's rectangle meets the canvas: empty when it lies wholly outside.
struct FrameRectangle {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};
FrameRectangle ClipToCanvas(std::uint64_t x, std::uint64_t y, std::uint64_t width,
                            std::uint64_t height, std::uint32_t canvasWidth,
                            std::uint32_t canvasHeight);
// A frame of more pixels than the canvas is refused before it is decoded; one that merely lies
// partly outside is clipped.
void RequireFrameWithinCanvasArea(std::uint64_t width, std::uint64_t height,
                                  std::uint32_t canvasWidth, std::uint32_t canvasHeight,
                                  const std::string& frameName);
// The warning for a frame that ClipToCanvas cut.
std::string ClippedFrameWarning(const std::string& name, std::size_t frame,
                                std::uint32_t canvasWidth, std::uint32_t canvasHeight);
