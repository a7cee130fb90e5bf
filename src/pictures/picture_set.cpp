#include "picture_set.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "pictures/set_file_format.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/runtime_error.h"

std::string PictureSetName;
std::uint16_t PictureCount = 0;
std::array<std::uint8_t, 4> HeaderExtra{};
PictureList PictureTable;
FrameList FrameTable;

namespace {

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

// Blocks live inside chunks of the file's own bytes. Records are read straight into a chunk, and a
// picture's block is its record from the speed byte on, with those two bytes (taken into the frame
// table first) overwritten by the dimension bytes. So no block is allocated, filled or copied on
// its own, and memory follows what the file holds, whatever its records declare.
std::vector<std::unique_ptr<std::uint8_t[]>> BlockStorage;

// A gigabyte set is not one allocation; a record that a chunk's end cuts is moved to the next.
constexpr std::size_t ChunkLimit = std::size_t{64} << 20;
// Records are taken apart after each read of this size, while its bytes are still in the cache.
constexpr std::size_t ReadStep = std::size_t{1} << 20;
// Small pictures' record headers lie too far apart for the processor to fetch them ahead on its
// own, and the loop then waits on memory at every record: the lines this far ahead are asked for
// while a record is taken apart.
constexpr std::size_t PrefetchBytes = 4096;
constexpr std::size_t CacheLineBytes = 64;

// The records of an open set, read in large pieces. The standard stream is read exactly as far as
// the records go, since whatever follows them there belongs to the next reader.
class RecordReader {
public:
  RecordReader(DosFile& file, std::size_t bytesLeft)
      : file_(file), sizeKnown_(bytesLeft > 0), unread_(bytesLeft) {}

  // The next count bytes of the file in one piece, from the record being read on.
  std::uint8_t* Ensure(std::size_t count, CodeLocation where) {
    if (filled_ - taken_ < count) Fill(count, where);
    return chunk_ + taken_;
  }

  void Consume(std::size_t count) {
    taken_ += count;
    const std::size_t ahead = std::min(taken_ + PrefetchBytes, filled_);
    for (prefetched_ = std::max(prefetched_, taken_); prefetched_ < ahead;
         prefetched_ += CacheLineBytes) {
      __builtin_prefetch(chunk_ + prefetched_);
    }
  }

private:
  // Kept out of the loop over the records: nearly every record is already in the chunk.
  [[gnu::noinline]] void Fill(std::size_t count, CodeLocation where) {
    if (capacity_ - taken_ < count) NewChunk(count);
    while (filled_ - taken_ < count) {
      const std::size_t want = file_.standardStream ? count - (filled_ - taken_)
                                                    : std::min(capacity_ - filled_, ReadStep);
      const std::size_t got = FileReadUpTo(file_, {chunk_ + filled_, want}, where);
      if (got == 0) RunError(DiskReadError, where);
      filled_ += got;
      read_ += got;
      unread_ -= std::min(unread_, got);
    }
  }

  void NewChunk(std::size_t atLeast) {
    const std::size_t pending = filled_ - taken_;  // the start of the record being read
    // A file of unknown size (a pipe) gets chunks that grow with what it has given so far.
    const std::size_t expected = sizeKnown_ ? unread_ : std::clamp(read_, ReadStep, ChunkLimit);
    const std::size_t size = std::max(atLeast, pending + std::min(expected, ChunkLimit));
    auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (pending > 0) std::memcpy(chunk.get(), chunk_ + taken_, pending);
    chunk_ = chunk.get();
    BlockStorage.push_back(std::move(chunk));
    capacity_ = size;
    filled_ = pending;
    taken_ = 0;
    prefetched_ = 0;
  }

  DosFile& file_;
  bool sizeKnown_;
  std::size_t unread_;  // what the file's size says is still to come
  std::size_t read_ = 0;
  std::uint8_t* chunk_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t filled_ = 0;
  std::size_t taken_ = 0;
  std::size_t prefetched_ = 0;
};

std::uint16_t Word(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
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
  // Each entry is written once, as its record is read: for small pictures the tables are a tenth
  // of the bytes, and clearing them first would write them twice.
  PictureTable.clear();
  FrameTable.clear();
  PictureTable.reserve(entries);
  FrameTable.reserve(entries);
  const std::uint32_t size = FileSize(file);
  RecordReader records(file, size > QepHeaderBytes ? size - QepHeaderBytes : 0);
  for (std::uint16_t p = 0; p < count; ++p) {
    const std::uint8_t* header = records.Ensure(QepRecordHeaderBytes, CodeLocation::Here());
    const std::uint16_t width = Word(header);
    const std::uint16_t height = Word(header + 2);
    const auto position = static_cast<std::uint8_t>(p);
    const std::uint8_t speed = header[5];
    FrameTable.push_back({position, position, header[4], speed, speed, 1, header[6]});
    const std::size_t pixels = QepPixelCount(width, height);
    std::uint8_t* record =
        records.Ensure(QepRecordHeaderBytes + pixels, CodeLocation::Here());
    std::uint8_t* block = record + QepRecordHeaderBytes - 2;
    block[0] = static_cast<std::uint8_t>(width);
    block[1] = static_cast<std::uint8_t>(height);
    PictureTable.emplace_back(block, width, height);
    records.Consume(QepRecordHeaderBytes + pixels);
  }
  PictureTable.resize(entries);
  FrameTable.resize(entries);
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
    const auto pixels = RecordPixels(picture);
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
  // Swapped with empty ones so that their memory goes back as well.
  PictureList().swap(PictureTable);
  FrameList().swap(FrameTable);
  decltype(BlockStorage)().swap(BlockStorage);
}
