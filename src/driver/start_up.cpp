#include "start_up.h"

#include <array>
#include <string_view>

#include "driver/editor.h"
#include "pictures/picture_set.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/file_lock.h"
#include "platform/runtime_error.h"
#include "pointing/mouse.h"
#include "screen/palette.h"

std::string PaletteName;
std::uint16_t ParameterCount = 0;

namespace {

constexpr std::string_view Version = "V0.3b";

// Long enough for another program's save to finish, short enough for a refusal to feel at once.
constexpr std::uint32_t LockPatience_ms = 1000;

// Code page 437 text: "\xFE" is the small filled square used as a bullet.
constexpr std::array<std::string_view, 6> UsageLines = {
    "",
    "USAGE:   DODOD <filename.qep> <palette.col>",
    "    ",
    "    \xFE filename must be a QEP file created with ZAV2ARI",
    "    \xFE palette is optional, but must allways be second parameter",
    "",
};

constexpr std::array<std::string_view, 2> CreditLines = {
    "Plays and edits the animation links of QEP picture sets.",
    "Free to use, copy and share.",
};

// An empty name passes: it opens the standard input, which is what lets a single parameter through.
void RequireFile(const std::string& name, FileMode mode) {
  DosFile file;
  if (DosOpen(file, name, mode) != 0) {
    ConsoleWriteLine("File not found:", name, ConsoleStream::Error);
    Halt(1);
  }
  FileClose(file);
}

void PrintUsage() {
  ConsoleWriteLine("QEPEDitor " + std::string(Version));
  for (const std::string_view line : UsageLines) ConsoleWriteLine(line);
}

void PrintBanner() {
  ConsoleWriteLine("QEP Editor " + std::string(Version));
  for (const std::string_view line : CreditLines) ConsoleWriteLine(line);
}

}  // namespace

void RunProgram() {
  PaletteInit();
  MouseInit();
  CrtInit();
  InstallHeapErrorHandler();

  ParameterCount = ParamCount();
  PictureSetName = ParamStr(1);
  PaletteName = ParamStr(2);

  // The set is saved later, so it must be writable; the palette is only read.
  RequireFile(PictureSetName, FileMode::ReadWrite);
  RequireFile(PaletteName, FileMode::ReadOnly);

  if (ParameterCount == 0) {
    PrintUsage();
    Halt(0);
  }

  // One writer at a time: the set stays locked from here to the program's end, so two editors
  // never overwrite each other's saves.
  if (LockFileForWriting(PictureSetName, LockPatience_ms) == LockOutcome::InUse) {
    ConsoleWriteLine("File in use by another program:" + PictureSetName, ConsoleStream::Error);
    Halt(1);
  }

  ReadPictureSet();
  if (PictureCount == 0) {
    ConsoleWriteLine("No pictures found.", ConsoleStream::Error);
    Halt(1);
  }

  RunEditor();

  PrintBanner();
  Halt(0);
}

void ResetStartUp() {
  PictureSetName.clear();
  PaletteName.clear();
  ParameterCount = 0;
}
