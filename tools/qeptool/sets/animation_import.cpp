/*
 * Turns the bytes of an animation into frames cropped and scaled to picture size. ReadAnimation
 * drives an Importer: Canvas gets the declared sides and frame count, fixes the output size and
 * checks it against the limits, then Frame shapes and stores the frames of the chosen range, and
 * Take hands over the result. Frame uses the sides Canvas worked out, so Canvas has to come first.
 * Refusals are thrown as ToolError through the reader.
 */
#include "sets/animation_import.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "cli/output.h"
#include "cli/tool_error.h"
#include "sets/stage_view.h"

namespace {

std::string Sides(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

class Importer final : public AnimationSink {
public:
  Importer(const std::string& name, const ImportChoices& choices, const ImportLimits& limits)
      : name_(name), choices_(choices), limits_(limits) {}

  void Canvas(std::uint32_t width, std::uint32_t height, std::size_t frames) override {
    canvasWidth_ = width;
    canvasHeight_ = height;
    frames_ = frames;
    std::uint32_t w = width, h = height;
    if (const auto& crop = choices_.size.crop) {
      // x and y are tested first so that the subtractions cannot wrap; adding x and width instead
      // could overflow. On a canvas 320 wide, a crop 40 wide at x = 300 is refused, as 40 > 20.
      if (crop->x >= width || crop->y >= height || crop->width > width - crop->x ||
          crop->height > height - crop->y) {
        throw ToolError{name_ + ": --crop " + std::to_string(crop->width) + "x" +
                        std::to_string(crop->height) + "+" + std::to_string(crop->x) + "+" +
                        std::to_string(crop->y) + " reaches beyond the " + Sides(width, height) +
                        " canvas"};
      }
      w = crop->width;
      h = crop->height;
    }
    croppedWidth_ = w;
    croppedHeight_ = h;
    // Must follow the cropped sides and precede the check below: SizeRefusal reads both pairs for
    // its message.
    std::tie(animation_.width, animation_.height) = ShapedSides(w, h, choices_.size);
    if (animation_.width > limits_.maxSide || animation_.height > limits_.maxSide) {
      throw ToolError{name_ + ": " + SizeRefusal()};
    }
    RequireFrameCount();
    const std::size_t decoded = choices_.frames ? std::min(frames, choices_.frames->last + 1)
                                                : frames;
    const std::uint64_t work = std::uint64_t{width} * height * decoded;
    if (work > limits_.maxDecoded) {
      throw ToolError{name_ + ": " + std::to_string(decoded) + (decoded == 1 ? " frame" : " frames") + " of " +
                      Sides(width, height) + " are " + std::to_string(work) +
                      " pixels to decode, beyond the " + std::to_string(limits_.maxDecoded) +
                      " qeptool takes" +
                      (decoded > 1 ? "; --frames A-B decodes fewer" : "")};
    }
  }

  bool Frame(std::span<const std::uint8_t> rgba, std::uint64_t delay_us) override {
    const std::size_t index = seen_++;
    // Frames ahead of the range still arrive and are counted, but are dropped together with their
    // delays.
    if (choices_.frames && index < choices_.frames->first) return true;
    std::vector<std::uint8_t> cropped =
        choices_.size.crop ? CropRgba(rgba, canvasWidth_, *choices_.size.crop)
                           : std::vector<std::uint8_t>(rgba.begin(), rgba.end());
    // Chosen once, from the first kept frame, so that all frames are scaled the same way; an
    // explicit choice wins over ResamplerFor.
    if (!resampler_) {
      resampler_ = choices_.size.resampler.value_or(
          ResamplerFor(cropped, croppedWidth_, croppedHeight_));
    }
    animation_.frames.push_back({ResizeRgba(cropped, croppedWidth_, croppedHeight_,
                                            animation_.width, animation_.height, *resampler_),
                                 delay_us});
    // false says that no more frames are wanted. With --frames 2-4, frames 0 to 3 return true, and
    // frame 4 is stored and returns false.
    return !choices_.frames || index < choices_.frames->last;
  }

  void Warning(const std::string& message) override { PrintError(message); }

  // Moves the frames out, so it is good for one call, after the reader is done.
  Animation Take() {
    // A file can declare more frames than it holds.
    if (animation_.frames.empty()) throw ToolError{name_ + ": no frame in the range given"};
    return std::move(animation_);
  }

private:
  // Why the size is refused, and the options that would take it.
  std::string SizeRefusal() const {
    const std::uint32_t side = limits_.maxSide;
    // Asks ShapedSides what --fit would give, so the size in the advice is worked out the same way
    // as a real one.
    const auto [fitWidth, fitHeight] =
        ShapedSides(croppedWidth_, croppedHeight_, SizeRequest{{}, std::pair{side, side}, {}, {}});
    std::string text = (choices_.size.crop || choices_.size.fit || choices_.size.scale
                            ? "the pictures would be "
                            : "the canvas is ") +
                       Sides(animation_.width, animation_.height) + ", beyond the largest picture, " +
                       Sides(side, side) + ": --fit " + std::to_string(side) + "x" +
                       std::to_string(side) + " makes " + Sides(fitWidth, fitHeight) +
                       " (--fit " + std::to_string(StageWholeWidth) + "x" +
                       std::to_string(StageWholeHeight) + " shows it whole on the stage)";
    // Left out when a crop was given. With a limit of 200, a 640 x 100 canvas gets the advice
    // --crop 200x100+0+0.
    if (!choices_.size.crop) {
      text += ", --crop " + std::to_string(std::min(side, croppedWidth_)) + "x" +
              std::to_string(std::min(side, croppedHeight_)) + "+0+0 takes a part";
    }
    return text;
  }

  void RequireFrameCount() const {
    std::size_t kept = frames_;
    if (const auto& range = choices_.frames) {
      if (range->first >= frames_) {
        throw ToolError{name_ + ": --frames starts beyond the last frame, " +
                        std::to_string(frames_ - 1)};
      }
      // The range may end beyond the last frame: with 10 frames, 5-99 keeps min(99, 9) - 5 + 1 =
      // 5.
      kept = std::min(range->last, frames_ - 1) - range->first + 1;
    }
    if (kept > limits_.maxFrames) {
      throw ToolError{name_ + ": " + std::to_string(kept) + " frames, more than the " +
                      std::to_string(limits_.maxFrames) +
                      " one chain of pictures can link: --frames 0-" +
                      std::to_string(limits_.maxFrames - 1) + " takes the first " +
                      std::to_string(limits_.maxFrames)};
    }
  }

  // References, not copies: what they name must outlive the importer, as the parameters of
  // ImportAnimation do.
  const std::string& name_;
  const ImportChoices& choices_;
  const ImportLimits& limits_;
  std::uint32_t canvasWidth_ = 0, canvasHeight_ = 0;
  std::uint32_t croppedWidth_ = 0, croppedHeight_ = 0;
  // The count the file declares; seen_ counts the frames that arrived, skipped ones included.
  std::size_t frames_ = 0;
  std::size_t seen_ = 0;
  std::optional<Resampler> resampler_;
  Animation animation_;
};

}  // namespace

// Splits at the first '-'. "-9" fails on its empty first part, "1-2-3" because "2-3" is not all
// digits, and "9-5" on the order; "5-5" is a single frame.
FrameRange ParseFrameRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  FrameRange range;
  if (dash != std::string_view::npos) {
    const auto number = [](std::string_view part, std::size_t& value) {
      const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
      return !part.empty() && error == std::errc{} && end == part.data() + part.size();
    };
    if (number(text.substr(0, dash), range.first) && number(text.substr(dash + 1), range.last) &&
        range.first <= range.last) {
      return range;
    }
  }
  throw UsageError("--frames needs FIRST-LAST, counted from 0 with FIRST at most LAST, such as "
                   "0-99, not \"" + std::string(text) + "\"");
}

Animation ImportAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                          const ImportChoices& choices, const ImportLimits& limits) {
  Importer importer(name, choices, limits);
  ReadAnimation(bytes, name, choices.reading, importer);
  return importer.Take();
}
