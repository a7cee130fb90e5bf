#include "picture_set.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "pictures/set_codec.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/runtime_error.h"

std::string PictureSetName;
std::uint16_t PictureCount = 0;
std::array<std::uint8_t, 4> HeaderExtra{};
PictureList PictureTable;
FrameList FrameTable;

namespace {

// The bytes of the loaded set, which its blocks lie in, and the blocks NewPicture made.
std::vector<std::unique_ptr<std::uint8_t[]>> BlockStorage;

[[noreturn]] void RefuseWrongMagic() {
  ConsoleWriteLine("Not a valid QEP file, or wrong version.", ConsoleStream::Error);
  Halt(1);
}

// What a parse that ends early calls for: the editor's message, or the error of a short read.
void EndOnFault(const ParsedSet& parsed) {
  switch (parsed.end) {
    case SetEnd::WrongMagic:
      RefuseWrongMagic();
    case SetEnd::ShortHeader:
    case SetEnd::ShortRecord:
      RunError(DiskReadError);
    case SetEnd::AllRecords:
    case SetEnd::RecordLimit:
      return;
  }
}

}  // namespace

Picture NewPicture(std::uint16_t width, std::uint16_t height,
                   std::span<const std::uint8_t> pixels) {
  const std::size_t stored = QepPixelCount(width, height);
  auto bytes = std::make_unique<std::uint8_t[]>(2 + stored);
  bytes[0] = static_cast<std::uint8_t>(width);
  bytes[1] = static_cast<std::uint8_t>(height);
  std::copy_n(pixels.begin(), std::min(stored, pixels.size()), bytes.get() + 2);
  const Picture picture(bytes.get(), width, height);
  BlockStorage.push_back(std::move(bytes));
  return picture;
}

std::span<const std::uint8_t> RecordPixels(const Picture& picture) {
  return picture.block().subspan(2);
}

std::uint16_t ReadPictureCount() {
  DosFile file;
  FileOpen(file, PictureSetName, FileMode::ReadOnly);
  std::array<std::uint8_t, QepCountEnd> start{};
  const std::size_t got = FileReadUpTo(file, start);
  const ParsedSet parsed = ParseSet(std::span(start).first(got), got, 0);
  if (parsed.end == SetEnd::WrongMagic) RefuseWrongMagic();
  if (got < start.size()) RunError(DiskReadError);
  FileClose(file);
  return parsed.count;
}

ParsedSet PutSetInTables(SetBytes read, const StreamRead& rest, std::size_t recordLimit,
                         std::size_t leastEntries) {
  const ParsedSet header = ParseSet(read.View(), read.fileSize, 0);
  HeaderExtra = header.set.headerExtra;
  const std::size_t entries =
      std::max(std::min<std::size_t>(header.count, recordLimit), leastEntries);
  // Each entry is written once, as its record is parsed and its bytes are at hand.
  PictureTable.clear();
  FrameTable.clear();
  PictureTable.reserve(entries);
  FrameTable.reserve(entries);
  std::uint8_t* const bytes = read.bytes.get();
  const auto put = [&](std::size_t p, const SetRecord& record) {
    const auto position = static_cast<std::uint8_t>(p);
    FrameTable.push_back(
        {position, position, record.next, record.speed, record.speed, 1, record.extra});
    // With speed and extra in the frame table, the record's last two header bytes become the
    // block's dimension bytes, right before its pixels.
    std::uint8_t* const block = bytes + (record.pixels.data() - bytes) - 2;
    block[0] = static_cast<std::uint8_t>(record.width);
    block[1] = static_cast<std::uint8_t>(record.height);
    PictureTable.emplace_back(block, record.width, record.height);
  };
  const MoreBytes more = [&](std::size_t end) { return ReadSetOn(read, rest, end); };
  ParsedSet parsed = ParseSet(read.View(), read.fileSize, recordLimit, put, more);
  PictureTable.resize(std::max(PictureTable.size(), leastEntries));
  FrameTable.resize(PictureTable.size());
  BlockStorage.push_back(std::move(read.bytes));
  return parsed;
}

void LoadPictureSet() {
  DosFile file;
  FileOpen(file, PictureSetName, FileMode::ReadOnly);
  // A regular file by its size, read on as it is parsed; a stream (the standard input among them)
  // record by record, first.
  const StreamRead read = [&](std::span<std::uint8_t> into) { return FileReadUpTo(file, into); };
  SetBytes bytes =
      FileIsRegular(file) ? StartSetOfSize(read, FileSize(file)) : ReadSetFromStream(read);
  // Every position below PictureCount (the probe's count) has an entry, even if the file changed.
  const ParsedSet parsed = PutSetInTables(std::move(bytes), read, AllSetRecords, PictureCount);
  FileClose(file);
  EndOnFault(parsed);
}

void ReadPictureSet() {
  PictureCount = ReadPictureCount();
  if (PictureCount != 0) LoadPictureSet();
}

void SavePictureSet() {
  DosFile file;
  FileCreate(file, PictureSetName);
  SetModel set;
  set.headerExtra = HeaderExtra;
  set.records.reserve(PictureCount);
  for (std::uint16_t p = 0; p < PictureCount; ++p) {
    const Picture& picture = PictureTable[p];
    const FrameInfo& frame = FrameTable[p];
    set.records.push_back({picture.width, picture.height, frame.Next, frame.Speed, frame.Extra,
                           RecordPixels(picture)});
  }
  WriteSet(set, [&](std::span<const std::uint8_t> piece) { FileWrite(file, piece); });
  FileClose(file);
}

void ResetPictureSet() {
  PictureCount = 0;
  HeaderExtra = {};
  // Swapped with empty ones so that their memory goes back as well.
  PictureList().swap(PictureTable);
  FrameList().swap(FrameTable);
  decltype(BlockStorage)().swap(BlockStorage);
}
