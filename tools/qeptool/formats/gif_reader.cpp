#include "formats/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "cli/tool_error.h"

namespace {

struct Input {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

int ReadInput(GifFileType* gif, GifByteType* data, int length) {
  auto* input = static_cast<Input*>(gif->UserData);
  const std::size_t n =
      std::min(input->bytes.size() - input->offset, static_cast<std::size_t>(std::max(length, 0)));
  std::memcpy(data, input->bytes.data() + input->offset, n);
  input->offset += n;
  return static_cast<int>(n);  // at most `length`
}

class GifFile {
public:
  GifFile(std::span<const std::uint8_t> bytes, const std::string& name)
      : input_{bytes}, name_(name) {
    int error = 0;
    gif_ = DGifOpen(&input_, ReadInput, &error);
    if (gif_ == nullptr) throw Failure(error);
  }
  ~GifFile() {
    int error = 0;
    DGifCloseFile(gif_, &error);
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  GifFileType* operator->() const { return gif_; }
  void Check(int result) const {
    if (result != GIF_OK) throw Failure(gif_->Error);
  }

private:
  ToolError Failure(int error) const {
    const char* text = GifErrorString(error);
    return ToolError{name_ + ": not a readable GIF (" + (text != nullptr ? text : "unknown error") +
                     ")"};
  }

  Input input_;
  std::string name_;
  GifFileType* gif_ = nullptr;
};

// The rows of an interlaced image arrive in four passes: every eighth row from 0, every eighth
// from 4, every fourth from 2, every second from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int Start[] = {0, 4, 2, 1};
  constexpr int Step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = Start[pass]; y < height; y += Step[pass]) rows.push_back(y);
  }
  return rows;
}

}  // namespace

Animation ReadGifAnimation(std::span<const std::uint8_t> bytes, const std::string& name,
                           const AnimationLimits& limits) {
  GifFile gif(bytes, name);
  Animation animation;
  animation.width = static_cast<std::uint32_t>(std::max(gif->SWidth, 0));
  animation.height = static_cast<std::uint32_t>(std::max(gif->SHeight, 0));
  RequireCanvasWithin(animation.width, animation.height, name, limits);
  const std::size_t area = std::size_t{animation.width} * animation.height;

  // Nothing drawn yet is transparent, as browsers show it, whatever the background index says.
  std::vector<std::uint8_t> canvas(area * 4, 0);
  GraphicsControlBlock control{0, false, 0, NO_TRANSPARENT_COLOR};
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    gif.Check(DGifGetRecordType(gif.operator->(), &record));
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      gif.Check(DGifGetExtension(gif.operator->(), &code, &block));
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        gif.Check(DGifExtensionToGCB(block[0], block + 1, &control));
      }
      while (block != nullptr) gif.Check(DGifGetExtensionNext(gif.operator->(), &block));
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    gif.Check(DGifGetImageDesc(gif.operator->()));
    RequireAnotherFrame(animation.frames.size(), name, limits);
    const GifImageDesc& desc = gif->Image;
    const std::string frameName = name + ": frame " + std::to_string(animation.frames.size());
    if (desc.Left < 0 || desc.Top < 0 || desc.Width <= 0 || desc.Height <= 0 ||
        static_cast<std::uint32_t>(desc.Left + desc.Width) > animation.width ||
        static_cast<std::uint32_t>(desc.Top + desc.Height) > animation.height) {
      throw ToolError{frameName + " reaches beyond the " + std::to_string(animation.width) + " x " +
                      std::to_string(animation.height) + " canvas"};
    }
    const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    if (map == nullptr) throw ToolError{frameName + " has no colour table"};

    const std::vector<std::uint8_t> before =
        control.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<std::uint8_t>{};
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    for (const int row : RowOrder(desc.Height, desc.Interlace)) {
      gif.Check(DGifGetLine(gif.operator->(), line.data(), desc.Width));
      for (int x = 0; x < desc.Width; ++x) {
        const int index = line[static_cast<std::size_t>(x)];
        if (index == control.TransparentColor) continue;
        const std::size_t at = (static_cast<std::size_t>(desc.Top + row) * animation.width +
                                static_cast<std::size_t>(desc.Left + x)) *
                               4;
        // An index beyond the table is black, as most decoders show it.
        const GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
        canvas[at] = c.Red;
        canvas[at + 1] = c.Green;
        canvas[at + 2] = c.Blue;
        canvas[at + 3] = 255;
      }
    }
    animation.frames.push_back({canvas, std::uint64_t(std::max(control.DelayTime, 0)) * 10000});

    if (control.DisposalMode == DISPOSE_BACKGROUND) {
      for (int row = 0; row < desc.Height; ++row) {
        const auto start =
            canvas.begin() + static_cast<std::ptrdiff_t>(
                                 (static_cast<std::size_t>(desc.Top + row) * animation.width +
                                  static_cast<std::size_t>(desc.Left)) *
                                 4);
        std::fill(start, start + desc.Width * 4, std::uint8_t{0});
      }
    } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
    control = {0, false, 0, NO_TRANSPARENT_COLOR};  // a control block governs one image
  }
  if (animation.frames.empty()) throw ToolError{name + ": the GIF holds no image"};
  return animation;
}
