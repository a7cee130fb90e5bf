#include "formats/gif_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/tool_error.h"
#include "formats/lzw_decoder.h"
#include "sets/timing.h"

namespace {

enum class Disposal { Keep, ToBackground, ToPrevious };

struct GifImage {
  std::uint32_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::span<const std::uint8_t> colours;  // red, green, blue; the local table or the global one
  int minCodeSize = 0;
  std::vector<std::uint8_t> codes;  // the sub-blocks' bytes joined
  Disposal disposal = Disposal::Keep;
  unsigned delay_cs = 0;
  int transparent = -1;
};

struct GifFile {
  std::uint32_t width = 0, height = 0;
  bool looping = false;  // an application extension asks for repetition
  std::vector<GifImage> images;
};

// Reads the blocks in order. Like browsers, a file cut short or followed by bytes that start no
// block keeps the images before; an image whose data is cut short keeps the codes it has.
class BlockReader {
public:
  BlockReader(std::span<const std::uint8_t> bytes, const std::string& name)
      : bytes_(bytes), name_(name) {}

  GifFile Read() {
    GifFile file;
    Need(13);
    file.width = Word(6);
    file.height = Word(8);
    const std::uint8_t flags = bytes_[10];
    at_ = 13;
    if ((flags & 0x80) != 0) global_ = Table(flags);
    GifImage control;  // what the last graphic control extension said, for the next image
    while (at_ < bytes_.size()) {
      const std::uint8_t introducer = bytes_[at_++];
      if (introducer == 0x21) {
        if (!Extension(file, control)) break;
      } else if (introducer == 0x2C) {
        if (!Image(file, control)) break;
        control = GifImage{};
      } else {
        break;  // the trailer, or bytes no decoder reads on
      }
    }
    return file;
  }

private:
  void Need(std::size_t count) const {
    if (bytes_.size() - at_ < count) throw ToolError{name_ + ": not a readable GIF (cut short)"};
  }
  std::uint16_t Word(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  bool Has(std::size_t count) const { return bytes_.size() - at_ >= count; }

  std::span<const std::uint8_t> Table(std::uint8_t flags) {
    const std::size_t size = std::size_t{3} << ((flags & 7) + 1);
    const std::size_t kept = std::min(size, bytes_.size() - at_);
    const auto table = bytes_.subspan(at_, kept);
    at_ += kept;
    return table;
  }

  // The data sub-blocks from here, joined; false when the file ends inside them.
  bool SubBlocks(std::vector<std::uint8_t>& into) {
    while (at_ < bytes_.size()) {
      const std::size_t length = bytes_[at_++];
      if (length == 0) return true;
      const std::size_t kept = std::min(length, bytes_.size() - at_);
      const auto from = bytes_.subspan(at_, kept);
      into.insert(into.end(), from.begin(), from.end());
      at_ += kept;
      if (kept < length) return false;
    }
    return false;
  }

  bool Extension(GifFile& file, GifImage& control) {
    if (!Has(1)) return false;
    const std::uint8_t label = bytes_[at_++];
    std::vector<std::uint8_t> data;
    const bool whole = SubBlocks(data);
    if (label == 0xF9 && data.size() >= 4) {
      const unsigned method = data[0] >> 2 & 7;
      control.disposal = method == 2   ? Disposal::ToBackground
                         : method == 3 ? Disposal::ToPrevious
                                       : Disposal::Keep;
      control.delay_cs = static_cast<unsigned>(data[1] | data[2] << 8);
      control.transparent = (data[0] & 1) != 0 ? data[3] : -1;
    }
    if (label == 0xFF && data.size() >= 11) {
      const std::string_view application(reinterpret_cast<const char*>(data.data()), 11);
      if (application == "NETSCAPE2.0" || application == "ANIMEXTS1.0") file.looping = true;
    }
    return whole;
  }

  // An image cut short is kept with what it has.
  bool Image(GifFile& file, GifImage control) {
    if (!Has(9)) return false;
    control.left = Word(at_);
    control.top = Word(at_ + 2);
    control.width = Word(at_ + 4);
    control.height = Word(at_ + 6);
    const std::uint8_t flags = bytes_[at_ + 8];
    control.interlaced = (flags & 0x40) != 0;
    at_ += 9;
    control.colours = (flags & 0x80) != 0 ? Table(flags) : global_;
    bool whole = Has(1);
    if (whole) {
      control.minCodeSize = bytes_[at_++];
      whole = SubBlocks(control.codes);
    }
    const std::string image = name_ + ": image " + std::to_string(file.images.size());
    if (std::uint64_t{control.width} * control.height > 0 && !control.codes.empty()) {
      if (control.minCodeSize < 1 || control.minCodeSize > 11) {
        throw ToolError{image + " is not readable (a code size of " +
                        std::to_string(control.minCodeSize + 1) + " bits)"};
      }
      if (control.colours.empty()) throw ToolError{image + " has no colour table"};
    }
    file.images.push_back(std::move(control));
    return whole;
  }

  std::span<const std::uint8_t> bytes_;
  const std::string& name_;
  std::size_t at_ = 0;
  std::span<const std::uint8_t> global_;
};

// The rows of an interlaced image arrive in four passes: every eighth row from 0, every eighth
// from 4, every fourth from 2, every second from 1.
std::vector<std::uint32_t> RowOrder(std::uint32_t height, bool interlaced) {
  std::vector<std::uint32_t> rows;
  if (!interlaced) {
    for (std::uint32_t y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr std::uint32_t Start[] = {0, 4, 2, 1};
  constexpr std::uint32_t Step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (std::uint32_t y = Start[pass]; y < height; y += Step[pass]) rows.push_back(y);
  }
  return rows;
}

// Which images end a frame. An image without a delay is drawn with the next ones into one frame,
// as viewers show it at once; the last image ends the last frame. A looping animation none of
// whose images has a delay is the exception: there each image is a frame.
std::vector<bool> FrameEnds(const GifFile& file, bool everyImage) {
  const bool noDelays = std::all_of(file.images.begin(), file.images.end(),
                                    [](const GifImage& image) { return image.delay_cs == 0; });
  std::vector<bool> ends;
  for (std::size_t i = 0; i < file.images.size(); ++i) {
    ends.push_back(everyImage || (noDelays && file.looping) || file.images[i].delay_cs > 0 ||
                   i + 1 == file.images.size());
  }
  return ends;
}

std::uint64_t ShownDelay_us(unsigned delay_cs) {
  return std::uint64_t{delay_cs < ShortestGifDelay_cs ? ShortGifDelayShown_cs : delay_cs} * 10000;
}

void Draw(std::vector<std::uint8_t>& canvas, std::uint32_t canvasWidth, const GifImage& image,
          const FrameRectangle& clip, const LzwDecoded& decoded) {
  const std::vector<std::uint32_t> rows = RowOrder(image.height, image.interlaced);
  const std::size_t colourCount = image.colours.size() / 3;
  for (std::size_t i = 0; i < decoded.indices.size(); ++i) {
    const std::uint32_t row = rows[i / image.width];
    const std::uint32_t column = static_cast<std::uint32_t>(i % image.width);
    if (row >= clip.height || column >= clip.width) continue;
    const int index = decoded.indices[i];
    if (index == image.transparent) continue;
    std::uint8_t* to =
        &canvas[((std::size_t{clip.y} + row) * canvasWidth + clip.x + column) * 4];
    // An index beyond the table is black, as most decoders show it.
    if (static_cast<std::size_t>(index) < colourCount) {
      std::copy_n(&image.colours[static_cast<std::size_t>(index) * 3], 3, to);
    } else {
      std::fill_n(to, 3, std::uint8_t{0});
    }
    to[3] = 255;
  }
}

void Clear(std::vector<std::uint8_t>& canvas, std::uint32_t canvasWidth,
           const FrameRectangle& clip) {
  for (std::uint32_t row = 0; row < clip.height; ++row) {
    const auto start = canvas.begin() + static_cast<std::ptrdiff_t>(
                                            ((std::size_t{clip.y} + row) * canvasWidth + clip.x) *
                                            4);
    std::fill(start, start + static_cast<std::ptrdiff_t>(clip.width) * 4, std::uint8_t{0});
  }
}

}  // namespace

void ReadGifAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                      const ReadingChoices& choices, AnimationSink& sink) {
  const GifFile file = BlockReader(bytes, name).Read();
  if (file.width == 0 || file.height == 0) throw ToolError{name + ": the canvas has no pixels"};
  const std::vector<bool> ends = FrameEnds(file, choices.everyImage);
  // A GIF without images shows its canvas, transparent, as gdk-pixbuf has it.
  const auto frames = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::count(ends.begin(), ends.end(), true)));
  sink.Canvas(file.width, file.height, frames);

  // Nothing drawn yet is transparent, as browsers show it, whatever the background index says.
  std::vector<std::uint8_t> canvas(std::size_t{file.width} * file.height * 4, 0);
  for (std::size_t i = 0; i < file.images.size(); ++i) {
    const GifImage& image = file.images[i];
    RequireFrameWithinCanvasArea(image.width, image.height, file.width, file.height,
                                 name + ": image " + std::to_string(i));
    const FrameRectangle clip =
        ClipToCanvas(image.left, image.top, image.width, image.height, file.width, file.height);
    if (clip.width != image.width || clip.height != image.height) {
      sink.Warning(ClippedFrameWarning(name, i, file.width, file.height));
    }
    // The code size is checked only where there are pixels to decode.
    const std::size_t pixels = std::size_t{image.width} * image.height;
    const LzwDecoded decoded = pixels == 0 || image.codes.empty()
                                   ? LzwDecoded{}
                                   : LzwDecode(image.codes, image.minCodeSize, pixels);
    if (decoded.invalidCode) {
      throw ToolError{name + ": image " + std::to_string(i) +
                      " is not readable (a code that is not in the table yet)"};
    }
    const std::vector<std::uint8_t> before =
        image.disposal == Disposal::ToPrevious ? canvas : std::vector<std::uint8_t>{};
    Draw(canvas, file.width, image, clip, decoded);
    if (ends[i] && !sink.Frame(canvas, ShownDelay_us(image.delay_cs))) return;
    if (image.disposal == Disposal::ToBackground) Clear(canvas, file.width, clip);
    if (image.disposal == Disposal::ToPrevious) canvas = before;
  }
  if (file.images.empty()) {
    sink.Warning(name + ": warning: the GIF holds no image; its one picture is transparent");
    sink.Frame(canvas, ShownDelay_us(0));
  }
}
