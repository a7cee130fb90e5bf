/*
 * Puts up the editor screen and runs its loop until QUIT or a close request from the desktop.
 * SetUpEditor readies the mode, colours and font, BuildEditorScreen adds the buttons and draws the
 * fixed parts, and each pass then repaints the changing fields and the animation frame. After the
 * retrace wait, a click or key becomes one control number, which selects the command to run. The
 * stages must keep this order, because the later ones use the colours, font and button numbers set
 * by the earlier ones.
 */
#include "driver/editor.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "driver/editor_keys.h"
#include "driver/start_up.h"
#include "font/bitmap_font.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"
#include "platform/dos_files.h"
#include "platform/desktop.h"
#include "platform/ports.h"
#include "platform/support_files.h"
#include "pointing/mouse.h"
#include "pointing/pointer.h"
#include "screen/display.h"
#include "screen/image_blocks.h"
#include "screen/palette.h"
#include "screen/primitives.h"
#include "widgets/bevels.h"

Window EditorWindow;
// Control numbers handed out by WindowAddButton in BuildEditorScreen. The key bindings point at
// these variables, so keys follow the numbers given at run time.
std::uint8_t QuitButton, PreviousButton, NextButton, SaveButton, SpeedDownButton, SpeedUpButton,
    LinkDownButton, LinkUpButton;
// The control chosen in the current pass, or 0 for none.
std::uint8_t ClickedControl;

namespace {

constexpr std::size_t MaxTextLength = 255;

struct Point {
  std::int16_t x, y;
};
struct Box {
  std::int16_t x1, y1, x2, y2;
  // One pixel in from each edge, so clearing a field spares the panel's border: {77, 184, 107,
  // 196} gives {78, 185, 106, 195}.
  Box Inner() const {
    return {static_cast<std::int16_t>(x1 + 1), static_cast<std::int16_t>(y1 + 1),
            static_cast<std::int16_t>(x2 - 1), static_cast<std::int16_t>(y2 - 1)};
  }
};

constexpr Box StagePanel{2, 14, 260, 181};
constexpr Box SelectedPanel{77, 184, 107, 196};
constexpr Box SpeedPanel{270, 50, 300, 62};
constexpr Box LinkPanel{270, 110, 300, 122};
constexpr Point SelectedText{80, 187};
constexpr Point SpeedText{273, 53};
constexpr Point LinkText{273, 113};
constexpr Point TitleText{5, 2};

void DrawLabel(Point at, std::string_view text) {
  GuiFont.DrawText(at.x, at.y, text, GuiColors[GuiInk], GuiColors[GuiFace]);
}

// Positions of the largest sets pass 32,767, which IntToText would read as negative.
void DrawNumber(Point at, std::uint16_t value) {
  // The cast would turn 40,000 into -25,536, so values above INT16_MAX take the other branch.
  DrawLabel(at, value <= INT16_MAX ? IntToText(static_cast<std::int16_t>(value))
                                   : std::to_string(value));
}

void DrawPanel(Box box, std::uint8_t fill) {
  DrawSunkenPanel(box.x1, box.y1, box.x2, box.y2, fill, DisplaySurface());
}

void ClearField(Box box, std::uint8_t colour) {
  FillBar(box.x1, box.y1, box.x2, box.y2, colour, DisplaySurface());
}

// First out of a retrace that may still be on, then into the next one: the wait ends as a
// retrace begins.
void WaitForRetraceStart() {
  // Without this first loop, a call made during a retrace would return at once and two passes
  // could fall in the same one.
  while ((PortIn(InputStatusPort) & VerticalRetraceBit) != 0) {
  }
  while ((PortIn(InputStatusPort) & VerticalRetraceBit) == 0) {
  }
}

// QuitButton has no branch here: RunEditor tests for it after this call.
void RunClickedCommand() {
  if (ClickedControl == NextButton) {
    NextPicture();
  } else if (ClickedControl == PreviousButton) {
    PreviousPicture();
  } else if (ClickedControl == SpeedUpButton) {
    SpeedUp();
  } else if (ClickedControl == SpeedDownButton) {
    SpeedDown();
  } else if (ClickedControl == LinkUpButton) {
    LinkUp();
  } else if (ClickedControl == LinkDownButton) {
    LinkDown();
  } else if (ClickedControl == SaveButton) {
    SavePictureSet();
    SavedFlag = 1;
  }
}

void TakeEditorDown() {
  WindowClose(EditorWindow);
  GuiFont.Destroy();
  SetDisplayMode(0);
}

}  // namespace

void DrawTitle() {
  // The name is cut first and the marker may fall off the 255 characters of a text; a name that
  // long runs off the screen well before its end anyway.
  std::string title = PictureSetName.substr(0, MaxTextLength);
  // The blank is drawn where the asterisk stood; without it nothing here would paint over the old
  // marker.
  title += SavedFlag != 0 ? " " : "*";
  title.resize(std::min(title.size(), MaxTextLength));
  GuiFont.DrawText(TitleText.x, TitleText.y, title, GuiColors[GuiTitleText],
                   GuiColors[GuiTitleBar]);
  ShowTitleOnDesktop(title);
}

void SetUpEditor() {
  SetDisplayMode(1);
  // The palette is the second parameter, and RunProgram has already checked that it opens.
  if (ParameterCount >= 2) {
    LoadPaletteFile(PaletteName, CurrentPalette);
    SetPalette(CurrentPalette);
  }
  MatchGuiColors();
  // Picture 0 exists, since RunProgram halts when the set holds no pictures.
  SelectedPicture = 0;
  SelectPicture();
  // After the matching, and in the display only: CurrentPalette keeps its entry 15.
  SetPaletteEntry(15, 63, 63, 63);
  LoadPointer(SupportFilePath("narrow.vsp"));
  GuiFont.Create(SupportFilePath("gui.fnt"));
  // Create resets the spacing to 0 while loading, so this must come after it.
  GuiFont.spacing = 1;
}

void BuildEditorScreen() {
  WindowInit(EditorWindow, 0, 0, 319, 199, PictureSetName);
  QuitButton = WindowAddButton(EditorWindow, 10, 183, "QUIT");
  PreviousButton = WindowAddButton(EditorWindow, 60, 183, "<");
  NextButton = WindowAddButton(EditorWindow, 110, 183, ">");
  SaveButton = WindowAddButton(EditorWindow, 130, 183, "SAVE");
  SpeedDownButton = WindowAddButton(EditorWindow, 270, 65, "-");
  SpeedUpButton = WindowAddButton(EditorWindow, 286, 65, "+");
  LinkDownButton = WindowAddButton(EditorWindow, 270, 125, "-");
  LinkUpButton = WindowAddButton(EditorWindow, 286, 125, "+");
  // The window spans the whole 320 x 200 screen, so it is drawn before the panels and labels that
  // lie on it.
  WindowDraw(EditorWindow, DisplaySurface());

  DrawPanel(StagePanel, GuiColors[GuiInk]);
  DrawPanel(SelectedPanel, GuiColors[GuiFace]);
  DrawNumber(SelectedText, SelectedPicture);
  // This label and the one below lie outside the panels that DrawEditorPass clears, so drawing
  // them once is enough.
  DrawLabel({265, 40}, "S Frame");
  DrawPanel(SpeedPanel, GuiColors[GuiFace]);
  DrawNumber(SpeedText, PlayState.Speed);
  DrawLabel({265, 100}, "A Frame");
  DrawPanel(LinkPanel, GuiColors[GuiFace]);
  DrawNumber(LinkText, PlayState.Next);

  // A set just read has no changes to save; the flag must be set before DrawTitle chooses its
  // marker.
  SavedFlag = 1;
  DrawTitle();
  MouseHidePointer();
  MousePoll();
  DrawPointer();
}

void DrawEditorPass() {
  ClearField(StagePanel.Inner(), GuiColors[GuiInk]);
  // The field is cleared before each number because a shorter one does not cover a longer one: 9
  // drawn over 10 would leave the 0 standing.
  ClearField(SelectedPanel.Inner(), GuiColors[GuiFace]);
  DrawNumber(SelectedText, SelectedPicture);
  ClearField(SpeedPanel.Inner(), GuiColors[GuiFace]);
  DrawNumber(SpeedText, PlayState.Speed);
  ClearField(LinkPanel.Inner(), GuiColors[GuiFace]);
  DrawNumber(LinkText, PlayState.Next);
  AnimationTick();
  ChooseFrame();
  const FramePlacement at = FrameTopLeft(FrameBlock);
  DrawPixelBlock(at.x, at.y, FrameBlock.block);
  // The old pointer is erased before MousePoll can bring a new position, and the new one is drawn
  // last so that it lies over the title.
  ErasePointer();
  MousePoll();
  DrawTitle();
  DrawPointer();
}

void RunEditor() {
  SetUpEditor();
  BuildEditorScreen();
  for (;;) {
    DrawEditorPass();
    WaitForRetraceStart();
    ClickedControl = static_cast<std::uint8_t>(WindowPoll(EditorWindow));
    // Keys are read only when nothing was clicked, so a pass runs at most one command and a
    // waiting keystroke is left for a later pass.
    if (ClickedControl == 0) ClickedControl = KeyedControl();
    RunClickedCommand();
    // A close request from the desktop ends the run as QUIT does, after the pass.
    if (ClickedControl == QuitButton || DesktopAskedToQuit()) break;
  }
  TakeEditorDown();
}
