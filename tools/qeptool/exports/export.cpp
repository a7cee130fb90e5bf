#include "exports/export.h"

#include <string>

#include "cli/tool_error.h"
#include "pictures/picture_set.h"
#include "pictures/set_file_format.h"
#include "widgets/bevels.h"

ExportColours MatchExportColours(const Palette& palette) {
  CurrentPalette = palette;
  MatchGuiColors();
  return {palette, GuiColors[GuiInk], GuiColors[GuiFace], GuiColors[GuiTitleText]};
}

void RequireDrawable(std::uint16_t position, std::uint16_t width, std::uint16_t height) {
  if (width > QepMaxPictureSide || height > QepMaxPictureSide) {
    throw ToolError{"picture " + std::to_string(position) + " is " + std::to_string(width) +
                    " x " + std::to_string(height) + ", beyond the 255 x 255 that can be exported"};
  }
}

void RequireDrawable(const std::vector<std::uint16_t>& positions) {
  for (const std::uint16_t p : positions) {
    RequireDrawable(p, PictureTable[p].width, PictureTable[p].height);
  }
}
