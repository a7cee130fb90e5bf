#include "picture_set.h"

#include <algorithm>
#include <cstdint>
#include <limits>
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

struct ReadBytes {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t length = 0;
  std::uint64_t fileSize = 0;
};

// A regular file in two reads: the header, then all its records can need at once. A stream is
// read record by record and only as far as the records go, since whatever follows them there
// belongs to the next reader.
ReadBytes ReadSetFile(DosFile& file) {
  if (!FileIsRegular(file)) {
    const std::vector<std::uint8_t> read = ReadSetFromStream(
        [&](std::span<std::uint8_t> into) { return FileReadUpTo(file, into); });
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(read.size());
    std::copy(read.begin(), read.end(), bytes.get());
    return {std::move(bytes), read.size(), read.size()};
  }
  const std::uint64_t size = FileSize(file);
  std::array<std::uint8_t, QepHeaderBytes> header{};
  const std::size_t headerRead = FileReadUpTo(file, header);
  const ParsedSet start = ParseSet(std::span(header).first(headerRead), headerRead, 0);
  // Trailing bytes are counted from the size, not read: they may be any number.
  const bool headerWhole = start.end != SetEnd::WrongMagic && start.end != SetEnd::ShortHeader;
  const std::uint64_t most = headerWhole ? LargestSetBytes(start.count) : headerRead;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(
      {std::max<std::uint64_t>(size, headerRead), most, std::numeric_limits<std::size_t>::max()}));
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
  std::copy_n(header.begin(), headerRead, bytes.get());
  const std::size_t got =
      headerRead + FileReadUpTo(file, {bytes.get() + headerRead, wanted - headerRead});
  // A file that has shrunk since its size was taken ends where the read did.
  return {std::move(bytes), got, got < wanted ? got : std::max<std::uint64_t>(size, got)};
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

namespace {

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

void LoadPictureSet() {
  DosFile file;
  FileOpen(file, PictureSetName, FileMode::ReadOnly);
  ReadBytes read = ReadSetFile(file);
  FileClose(file);
  std::uint8_t* const bytes = read.bytes.get();
  const std::span<const std::uint8_t> set(bytes, read.length);
  const ParsedSet header = ParseSet(set, read.fileSize, 0);
  EndOnFault(header);
  HeaderExtra = header.set.headerExtra;
  // Every position below PictureCount (the probe's count) has an entry, even if the file changed.
  const std::size_t entries = std::max(header.count, PictureCount);
  PictureTable.clear();
  FrameTable.clear();
  PictureTable.reserve(entries);
  FrameTable.reserve(entries);
  EndOnFault(ParseSet(set, read.fileSize, [&](std::size_t p, const SetRecord& record) {
    const auto position = static_cast<std::uint8_t>(p);
    FrameTable.push_back(
        {position, position, record.next, record.speed, record.speed, 1, record.extra});
    // With speed and extra in the frame table, the record's last two header bytes become the
    // block's dimension bytes, right before its pixels.
    std::uint8_t* const block = bytes + (record.pixels.data() - bytes) - 2;
    block[0] = static_cast<std::uint8_t>(record.width);
    block[1] = static_cast<std::uint8_t>(record.height);
    PictureTable.emplace_back(block, record.width, record.height);
  }));
  PictureTable.resize(entries);
  FrameTable.resize(entries);
  BlockStorage.push_back(std::move(read.bytes));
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
