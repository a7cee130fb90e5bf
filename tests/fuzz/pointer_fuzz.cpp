// The pointer loader on any file, then DrawPointer and ErasePointer at positions from the input
// and at the screen's corners. Each erase must bring back the screen exactly as it was before the
// draw.
//
// Input: the number of positions, each an x and a y (16-bit), then the pointer file.
#include <array>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/video.h"
#include "pointing/mouse.h"
#include "pointing/pointer.h"

namespace {

struct Position {
  std::int16_t x, y;
};
// MousePoll reports x as the driver's count halved (0..32767) and y as the driver gives it.
constexpr std::array<Position, 10> FixedPositions = {{{0, 0},
                                                      {319, 0},
                                                      {0, 199},
                                                      {319, 199},
                                                      {160, 100},
                                                      {0, -1},
                                                      {320, 200},
                                                      {32767, 32767},
                                                      {0, -32768},
                                                      {32767, -32768}}};

void DrawAndErase(Position at) {
  const DisplayMemory before = VideoMemory();
  Mouse.x = at.x;
  Mouse.y = at.y;
  DrawPointer();
  ErasePointer();
  if (VideoMemory() != before) {
    Fault("the erase at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
          ") did not bring back the screen");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader input({data, size});
  std::vector<Position> positions(input.Byte() % 16);
  for (Position& p : positions) p = {input.Int16(), input.Int16()};

  ResetPointer();
  ResetMouseInterface();
  // A screen where every pixel differs from its neighbours, so a misplaced restore shows.
  DisplayMemory& screen = VideoMemory();
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i * 13 + i / 320);

  const std::string pointerFile = FuzzFile(input.Rest(), "narrow.vsp");
  if (const auto exit = RunToExit([&] { LoadPointer(pointerFile); })) {
    RequireRuntimeError(*exit, {100, 203});  // short file; an image past the limits
    return 0;
  }
  for (const Position p : FixedPositions) DrawAndErase(p);
  for (const Position p : positions) DrawAndErase(p);
  return 0;
}
