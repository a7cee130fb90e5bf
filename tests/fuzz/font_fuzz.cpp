// The font loader on any file, then DrawText and TextWidth of a string from the input at a
// position from the input and at the screen's corners and extremes.
//
// Input: x, y (16-bit), foreground, background, spacing, the string's length byte and its
// characters, then the font file.
#include <array>
#include <cstdint>
#include <string_view>

#include "font/bitmap_font.h"
#include "fuzz/fuzz_support.h"
#include "platform/video.h"

namespace {

struct Position {
  std::int16_t x, y;
};
constexpr std::array<Position, 9> FixedPositions = {{{0, 0},
                                                     {315, 0},
                                                     {0, 195},
                                                     {319, 199},
                                                     {-8, -8},
                                                     {-32768, -32768},
                                                     {32767, 32767},
                                                     {-32768, 100},
                                                     {100, 32767}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader input({data, size});
  const Position at{input.Int16(), input.Int16()};
  const std::uint8_t foreground = input.Byte();
  const std::uint8_t background = input.Byte();
  const std::uint8_t spacing = input.Byte();
  const auto characters = input.Bytes(input.Byte());
  const std::string_view text(reinterpret_cast<const char*>(characters.data()), characters.size());

  ResetVideo();
  GuiFont = BitmapFont{};
  const std::string fontFile = FuzzFile(input.Rest(), "gui.fnt");
  if (const auto exit = RunToExit([&] { GuiFont.Create(fontFile); })) {
    RequireRuntimeError(*exit, {100});  // shorter than its header
    return 0;
  }
  GuiFont.spacing = spacing;
  // Equal colours draw the set bits alone.
  GuiFont.DrawText(at.x, at.y, text, foreground, foreground);
  for (const std::uint8_t pixel : VideoMemory()) {
    if (pixel != 0 && pixel != foreground) Fault("transparent text painted another colour");
  }
  GuiFont.DrawText(at.x, at.y, text, foreground, background);
  for (const Position& p : FixedPositions) {
    GuiFont.DrawText(p.x, p.y, text, foreground, background);
    GuiFont.DrawText(p.x, p.y, text, foreground, foreground);
  }
  // Every code once, against whatever glyph count the data holds.
  std::array<char, 256> everyCode{};
  for (std::size_t code = 0; code < 256; ++code) everyCode[code] = static_cast<char>(code);
  const std::string_view allCodes(everyCode.data(), everyCode.size());
  GuiFont.DrawText(at.x, at.y, allCodes, foreground, background);
  GuiFont.TextWidth(text);
  GuiFont.TextWidth(allCodes);
  GuiFont.Destroy();
  return 0;
}
