/*
 * Supplies the exports with interface colours for a palette and with a size check on loaded
 * pictures, both working through the program's global tables.
 */
#include "exports/export.h"

#include <string>

#include "cli/tool_error.h"
#include "pictures/picture_set.h"
#include "pictures/set_codec.h"
#include "widgets/bevels.h"

ExportColours MatchExportColours(const Palette& palette) {
  // MatchGuiColors takes no argument, so the palette has to be in CurrentPalette before the call;
  // the results are indices read from GuiColors.
  CurrentPalette = palette;
  MatchGuiColors();
  return {palette, GuiColors[GuiInk], GuiColors[GuiFace], GuiColors[GuiTitleText]};
}

void RequireDrawable(const std::vector<std::uint16_t>& positions) {
  for (const std::uint16_t p : positions) {
    const Picture& picture = PictureTable[p];
    // A side of 255 passes and 256 does not; the first offender ends the check.
    if (picture.width > QepMaxPictureSide || picture.height > QepMaxPictureSide) {
      throw ToolError{"picture " + std::to_string(p) + " is " + std::to_string(picture.width) +
                      " x " + std::to_string(picture.height) +
                      ", beyond the 255 x 255 that can be exported"};
    }
  }
}
