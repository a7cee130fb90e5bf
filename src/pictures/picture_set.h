#pragma once
// The QEP picture-set file and the in-memory picture and frame-attribute tables.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One picture's heap block: width mod 256, height mod 256, then the pixels in file order.
using PixelBlock = std::vector<std::uint8_t>;

struct Picture {
  PixelBlock block;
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

extern std::string PictureSetName;  // the set's file, as the command line named it
extern std::uint16_t PictureCount;
extern std::array<std::uint8_t, 4> HeaderExtra;
// Indexed by the picture's position in the file; they hold PictureCount entries.
extern std::vector<Picture> PictureTable;
extern std::vector<FrameInfo> FrameTable;

// All of these work on the file named PictureSetName.
std::uint16_t ReadPictureCount();
void LoadPictureSet();
// The count, then every picture when there is any.
void ReadPictureSet();
void SavePictureSet();

void ResetPictureSet();  // back to the program-start state (tests)
