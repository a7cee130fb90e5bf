#include "exports/contact_sheet.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>

#include "cli/files.h"
#include "cli/progress.h"
#include "cli/tool_error.h"
#include "formats/png_io.h"
#include "pictures/picture_set.h"
#include "sets/canvas.h"

namespace {

// Digits three pixels wide and five high, rows top first, '#' set.
constexpr std::array<std::string_view, 10> DigitRows = {
    "###"
    "# #"
    "# #"
    "# #"
    "###",
    " # "
    "## "
    " # "
    " # "
    "###",
    "###"
    "  #"
    "###"
    "#  "
    "###",
    "###"
    "  #"
    "###"
    "  #"
    "###",
    "# #"
    "# #"
    "###"
    "  #"
    "  #",
    "###"
    "#  "
    "###"
    "  #"
    "###",
    "###"
    "#  "
    "###"
    "# #"
    "###",
    "###"
    "  #"
    "  #"
    "  #"
    "  #",
    "###"
    "# #"
    "###"
    "# #"
    "###",
    "###"
    "# #"
    "###"
    "  #"
    "###",
};
constexpr std::uint32_t DigitWidth = 3;
constexpr std::uint32_t DigitHeight = 5;
constexpr std::uint32_t DigitAdvance = DigitWidth + 1;
constexpr std::uint32_t LabelHeight = DigitHeight + 2;  // a pixel above and below
constexpr std::uint32_t Gap = 2;                        // between cells and round the edge
// The largest sheet written: common PNG viewers and decoders refuse images beyond these.
constexpr std::uint64_t MaxSheetSide = 65535;
constexpr std::uint64_t MaxSheetPixels = std::uint64_t{1} << 31;

void DrawNumber(Canvas& canvas, std::uint32_t x, std::uint32_t y, unsigned number,
                std::uint8_t colour) {
  const std::string digits = std::to_string(number);
  for (const char digit : digits) {
    const std::string_view rows = DigitRows[static_cast<std::size_t>(digit - '0')];
    for (std::uint32_t row = 0; row < DigitHeight; ++row) {
      for (std::uint32_t column = 0; column < DigitWidth; ++column) {
        if (rows[row * DigitWidth + column] == '#') {
          canvas.pixels[std::size_t{y + row} * canvas.width + x + column] = colour;
        }
      }
    }
    x += DigitAdvance;
  }
}

}  // namespace

void ExportContactSheet(const ExportColours& colours, const std::string& output) {
  std::vector<std::uint16_t> all(PictureCount);
  std::iota(all.begin(), all.end(), std::uint16_t{0});
  RequireDrawable(all);

  // A picture number has at most five digits.
  const auto digits = static_cast<std::uint32_t>(std::to_string(PictureCount - 1).size());
  std::uint32_t cellWidth = digits * DigitAdvance - 1;
  std::uint32_t pictureHeight = 0;
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    cellWidth = std::max<std::uint32_t>(cellWidth, PictureTable[p].width);
    pictureHeight = std::max<std::uint32_t>(pictureHeight, PictureTable[p].height);
  }
  const std::uint32_t cellHeight = pictureHeight + LabelHeight;
  std::uint32_t columns = 1;  // a square, or as near as the count allows
  while (columns * columns < PictureCount) ++columns;
  const std::uint32_t rows = (PictureCount + columns - 1) / columns;

  const std::uint64_t sheetWidth = Gap + std::uint64_t{columns} * (cellWidth + Gap);
  const std::uint64_t sheetHeight = Gap + std::uint64_t{rows} * (cellHeight + Gap);
  if (sheetWidth > MaxSheetSide || sheetHeight > MaxSheetSide ||
      sheetWidth * sheetHeight > MaxSheetPixels) {
    throw ToolError{"the contact sheet would be " + std::to_string(sheetWidth) + " x " +
                    std::to_string(sheetHeight) + " pixels, beyond the " +
                    std::to_string(MaxSheetSide) + " pixels a side and " +
                    std::to_string(MaxSheetPixels) + " pixels in all that it may have"};
  }
  // Behind the pictures, and through their colour 0, the sheet is see-through, as the stage
  // shows through a picture in the editor; the labels stand on the window's grey. Should the
  // grey or the labels' colour be entry 0 itself, the sheet stays opaque, so that nothing but
  // the pictures' colour 0 disappears.
  const bool seeThrough = colours.face != 0 && colours.text != 0;
  const std::uint8_t behind = seeThrough ? 0 : colours.ink;
  // Both fit in 32 bits: each is at most MaxSheetSide.
  Canvas sheet(static_cast<std::uint32_t>(sheetWidth), static_cast<std::uint32_t>(sheetHeight),
               colours.face);
  Progress progress("export", "pictures", all.size());
  for (const std::uint16_t p : all) {
    progress.Step(p);
    const std::uint32_t x = Gap + (p % columns) * (cellWidth + Gap);
    const std::uint32_t y = Gap + (p / columns) * (cellHeight + Gap);
    sheet.Paste(Canvas(cellWidth, seeThrough ? pictureHeight : cellHeight, behind), x, y);
    const Picture& picture = PictureTable[p];
    if (picture.width != 0 && picture.height != 0) {
      const FrameBlockRef frame{picture.block(), picture.width, picture.height};
      sheet.Paste(DrawFrame(frame, picture.width, picture.height, 0, 0, behind), x, y);
    }
    DrawNumber(sheet, x, y + pictureHeight + 1, p, colours.text);
  }
  OutputFiles files;
  files.Add(output, EncodeIndexedPng(sheet.width, sheet.height, sheet.pixels,
                                     WidenPalette(colours.palette),
                                     seeThrough ? ColourZero::Transparent : ColourZero::Opaque));
  files.Commit();
}
