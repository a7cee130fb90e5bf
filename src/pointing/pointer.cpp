#include "pointing/pointer.h"

#include <array>
#include <cstddef>

#include "platform/dos_files.h"
#include "platform/runtime_error.h"
#include "pointing/mouse.h"
#include "screen/display.h"
#include "screen/image_blocks.h"

PointerSprite Pointer;

namespace {

std::uint16_t ReadWord(DosFile& file) {
  std::array<std::uint8_t, 2> bytes{};
  FileRead(file, bytes);
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// The image's size is added to signed 16-bit screen coordinates, and each buffer is one heap
// block of at most 65,535 bytes; a file past those limits cannot be shown and ends the program as
// a failed allocation would.
constexpr std::uint32_t MaxPointerSide = 32767;
constexpr std::uint32_t MaxPointerBlock = 65535;

bool FitsLimits(std::uint32_t width, std::uint32_t height) {
  return width <= MaxPointerSide && height <= MaxPointerSide &&
         (width + 1) * (height + 1) <= MaxPointerBlock;
}

}  // namespace

void LoadPointer(std::string_view fileName) {
  DosFile file;
  FileOpen(file, fileName, FileMode::ReadOnly);
  Pointer.width = ReadWord(file);
  Pointer.height = ReadWord(file);
  if (!FitsLimits(Pointer.width, Pointer.height)) RunError(HeapOverflow);
  Pointer.image.assign(std::size_t{Pointer.width} * Pointer.height, 0);
  Pointer.background.assign(std::size_t{Pointer.width + 1U} * (Pointer.height + 1U), 0);
  FileRead(file, Pointer.image);
  FileClose(file);
}

void DrawPointer() {
  Pointer.savedX = Mouse.x;
  Pointer.savedY = Mouse.y;
  const auto width = static_cast<std::int16_t>(Pointer.width);
  const auto height = static_cast<std::int16_t>(Pointer.height);
  GetImage(Pointer.savedX, Pointer.savedY, static_cast<std::int16_t>(Pointer.savedX + width),
           static_cast<std::int16_t>(Pointer.savedY + height), Pointer.background,
           DisplaySurface());
  PutImageTransparent(Pointer.savedX, Pointer.savedY, width, height, Pointer.image, 1,
                      DisplaySurface());
}

void ErasePointer() {
  PutImage(Pointer.savedX, Pointer.savedY, static_cast<std::int16_t>(Pointer.width + 1),
           static_cast<std::int16_t>(Pointer.height + 1), Pointer.background, DisplaySurface());
}

void ResetPointer() { Pointer = {}; }
