#pragma once
// The QEP picture-set file and the in-memory picture and frame-attribute tables.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pictures/set_codec.h"

// One picture's block: width mod 256, height mod 256, then the pixels the record holds, in file
// order. A record whose pixel count wrapped in 16 bits holds fewer pixels than its dimension
// bytes describe; the blit reads the ones it lacks as 0 (transparent), so they are never stored.
using PixelBlock = std::span<const std::uint8_t>;

// The block of a picture without pixels, and of every table entry nothing was loaded into.
inline constexpr std::array<std::uint8_t, 2> EmptyBlockBytes{};

// A block's length is not kept: it is 2 + QepPixelCount(width, height), the dimension bytes and
// the pixels the record holds. The block is given together with the sides it holds; an entry made
// empty keeps the empty block whatever sides it is given later.
class Picture {
public:
  Picture() = default;
  // block holds at least 2 + QepPixelCount(width, height) bytes, for as long as the entry lives.
  Picture(const std::uint8_t* block, std::uint16_t width, std::uint16_t height)
      : width(width), height(height), block_(block) {}

  PixelBlock block() const {
    if (block_ == EmptyBlockBytes.data()) return EmptyBlockBytes;
    return {block_, 2 + std::size_t{QepPixelCount(width, height)}};
  }

  std::uint16_t width = 0;  // as read from the file
  std::uint16_t height = 0;

private:
  const std::uint8_t* block_ = EmptyBlockBytes.data();
};

// The seven-byte frame-attribute record. Only Next, Speed and Extra are stored in the file.
struct FrameInfo {
  std::uint8_t Position = 0;
  std::uint8_t Current = 0;
  std::uint8_t Next = 0;
  std::uint8_t Speed = 0;
  std::uint8_t Countdown = 0;
  std::uint8_t Loaded = 0;
  std::uint8_t Extra = 0;
  friend bool operator==(const FrameInfo&, const FrameInfo&) = default;
};

// A picture whose block is made of the dimension bytes and a copy of the record's pixels, for
// tables that other means than the loader fill: QepPixelCount of the two sides, those that pixels
// lacks taken as 0. Its block lives as long as the loaded set's blocks: until ResetPictureSet.
Picture NewPicture(std::uint16_t width, std::uint16_t height,
                   std::span<const std::uint8_t> pixels);
// The pixels that the picture's record holds, within its block.
std::span<const std::uint8_t> RecordPixels(const Picture& picture);

extern std::string PictureSetName;  // the set's file, as the command line named it
extern std::uint16_t PictureCount;
extern std::array<std::uint8_t, 4> HeaderExtra;
// Indexed by the picture's position in the file; they hold PictureCount entries.
using PictureList = std::vector<Picture>;
using FrameList = std::vector<FrameInfo>;
extern PictureList PictureTable;
extern FrameList FrameTable;

// Fills the tables and HeaderExtra with the first recordLimit records of a set, and at least
// leastEntries entries; the bytes stay with the tables until ResetPictureSet, each block made in
// place in them. What read has room for beyond what it holds (StartSetOfSize) is read on through
// rest as the records are parsed. Returns the parse, whose records went to the tables.
ParsedSet PutSetInTables(SetBytes read, const StreamRead& rest, std::size_t recordLimit,
                         std::size_t leastEntries = 0);

// All of these work on the file named PictureSetName.
std::uint16_t ReadPictureCount();
void LoadPictureSet();
// The count, then every picture when there is any.
void ReadPictureSet();
void SavePictureSet();

void ResetPictureSet();  // back to the program-start state (tests); releases the blocks
