#pragma once
// The QEP picture-set file and the in-memory picture and frame-attribute tables.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One picture's block: width mod 256, height mod 256, then the pixels the record holds, in file
// order. A record whose pixel count wrapped in 16 bits holds fewer pixels than its dimension
// bytes describe; the blit reads the ones it lacks as 0 (transparent), so they are never stored.
using PixelBlock = std::span<const std::uint8_t>;

// The block of a picture without pixels, and of every table entry nothing was loaded into.
inline constexpr std::array<std::uint8_t, 2> EmptyBlockBytes{};

struct Picture {
  PixelBlock block = EmptyBlockBytes;
  std::uint16_t width = 0;   // as read from the file
  std::uint16_t height = 0;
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

extern std::uint16_t PictureCount;
extern std::array<std::uint8_t, 4> HeaderExtra;
// Indexed by the picture's position in the file; they hold PictureCount entries.
extern std::vector<Picture> PictureTable;
extern std::vector<FrameInfo> FrameTable;

// All three work on the file named PictureSetName.
std::uint16_t ReadPictureCount();
void LoadPictureSet();
void SavePictureSet();

// A copy of bytes (width byte, height byte, pixels) that lives as long as the loaded set's
// blocks, for tables filled by other means than the loader.
PixelBlock KeepPixelBlock(std::span<const std::uint8_t> bytes);

void ResetPictureSet();  // back to the program-start state (tests); releases the blocks
