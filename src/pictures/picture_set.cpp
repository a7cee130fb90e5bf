#include "picture_set.h"

#include <algorithm>
#include <string_view>

#include "pictures/set_file_format.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/runtime_error.h"

std::string PictureSetName;
std::uint16_t PictureCount = 0;
std::array<std::uint8_t, 4> HeaderExtra{};
std::vector<Picture> PictureTable;
std::vector<FrameInfo> FrameTable;

namespace {

std::uint8_t ReadByte(DosFile& file) {
  std::uint8_t value = 0;
  FileRead(file, {&value, 1});
  return value;
}

std::uint16_t ReadWord(DosFile& file) {
  std::array<std::uint8_t, 2> bytes{};
  FileRead(file, bytes);
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// Opens the set and checks its magic; a wrong one ends the program.
void OpenPictureSet(DosFile& file) {
  FileOpen(file, PictureSetName, FileMode::ReadOnly);
  std::array<std::uint8_t, QepMagicBytes> magic{};
  FileRead(file, magic);
  if (!IsQepMagic({reinterpret_cast<const char*>(magic.data()), magic.size()})) {
    ConsoleWriteLine("Not a valid QEP file, or wrong version.", ConsoleStream::Error);
    Halt(1);
  }
}

// The block's allocation as the format defines it: 16-bit size raised to a multiple of 16. It is
// grown where that is too small for the record's pixels (a 16-bit size that wrapped) or for what
// the blit draws from the dimension bytes (pictures wider or taller than 255).
std::size_t BlockSize(std::uint16_t width, std::uint16_t height) {
  auto size = static_cast<std::uint16_t>(QepPixelCount(width, height) + 2);
  if (size % 16 != 0) size = static_cast<std::uint16_t>(size + 16);
  size = static_cast<std::uint16_t>(size & ~0xF);
  const std::size_t drawn = std::size_t{width % 256u} * (height % 256u);
  return std::max<std::size_t>({size, std::size_t{QepPixelCount(width, height)} + 2, drawn + 2});
}

}  // namespace

std::uint16_t ReadPictureCount() {
  DosFile file;
  OpenPictureSet(file);
  const std::uint16_t count = ReadWord(file);
  FileClose(file);
  return count;
}

void LoadPictureSet() {
  DosFile file;
  OpenPictureSet(file);
  const std::uint16_t count = ReadWord(file);
  FileRead(file, HeaderExtra);
  // Every position below PictureCount (the probe's count) has an entry, even if the file changed.
  const std::size_t entries = std::max(count, PictureCount);
  PictureTable.assign(entries, Picture{PixelBlock(BlockSize(0, 0), 0)});
  FrameTable.assign(entries, FrameInfo{});
  for (std::uint16_t p = 0; p < count; ++p) {
    Picture& picture = PictureTable[p];
    FrameInfo& frame = FrameTable[p];
    picture.width = ReadWord(file);
    picture.height = ReadWord(file);
    frame.Next = ReadByte(file);
    frame.Speed = ReadByte(file);
    frame.Extra = ReadByte(file);
    frame.Position = static_cast<std::uint8_t>(p);
    frame.Current = frame.Position;
    frame.Countdown = frame.Speed;
    frame.Loaded = 1;
    picture.block.assign(BlockSize(picture.width, picture.height), 0);
    picture.block[0] = static_cast<std::uint8_t>(picture.width);
    picture.block[1] = static_cast<std::uint8_t>(picture.height);
    FileRead(file,
             std::span(picture.block).subspan(2, QepPixelCount(picture.width, picture.height)));
  }
  FileClose(file);
}

void ReadPictureSet() {
  PictureCount = ReadPictureCount();
  if (PictureCount != 0) LoadPictureSet();
}

void SavePictureSet() {
  DosFile file;
  FileCreate(file, PictureSetName);
  // Records are gathered into large writes: thousands of small ones cost more than the data.
  constexpr std::size_t WriteSize = std::size_t{1} << 20;
  std::vector<std::uint8_t> pending;
  pending.reserve(WriteSize + QepRecordHeaderBytes + 65535);
  const auto word = [&](std::uint16_t value) {
    pending.push_back(static_cast<std::uint8_t>(value));
    pending.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  pending.insert(pending.end(), QepMagicV4.begin(), QepMagicV4.end());
  word(PictureCount);
  pending.insert(pending.end(), HeaderExtra.begin(), HeaderExtra.end());
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    const Picture& picture = PictureTable[p];
    const FrameInfo& frame = FrameTable[p];
    word(picture.width);
    word(picture.height);
    pending.insert(pending.end(), {frame.Next, frame.Speed, frame.Extra});
    const auto pixels =
        std::span(picture.block).subspan(2, QepPixelCount(picture.width, picture.height));
    pending.insert(pending.end(), pixels.begin(), pixels.end());
    if (pending.size() >= WriteSize) {
      FileWrite(file, pending);
      pending.clear();
    }
  }
  FileWrite(file, pending);
  FileClose(file);
}

void ResetPictureSet() {
  PictureCount = 0;
  HeaderExtra = {};
  PictureTable.clear();
  FrameTable.clear();
}
