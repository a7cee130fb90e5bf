#pragma once
// I/O ports: the VGA DAC (0x3C8 write index, 0x3C9 data) and input status (0x3DA, bit 3 = vertical
// retrace).
#include <array>
#include <cstdint>
#include <vector>

inline constexpr std::uint16_t DacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t DacDataPort = 0x3C9;
inline constexpr std::uint16_t InputStatusPort = 0x3DA;
inline constexpr std::uint8_t VerticalRetraceBit = 0x08;

void PortOut(std::uint16_t port, std::uint8_t value);
std::uint8_t PortIn(std::uint16_t port);

// The DAC's 256 entries of red, green, blue; the DAC keeps the low six bits of each component.
using DacTable = std::array<std::uint8_t, 768>;
const DacTable& DacEntries();
// A DAC component (its low six bits) as an 8-bit intensity: 0 stays black, 63 becomes 255.
constexpr std::uint8_t WidenDacComponent(std::uint8_t component) {
  component &= 0x3F;
  return static_cast<std::uint8_t>((component << 2) | (component >> 4));
}
void LoadStandardVgaPalette();  // what the mode set puts into the DAC

struct PortWrite {
  std::uint16_t port;
  std::uint8_t value;
  friend bool operator==(const PortWrite&, const PortWrite&) = default;
};
// Tests: every PortOut is recorded while the log is on; TakePortLog empties it.
void StartPortLog();
std::vector<PortWrite> TakePortLog();

void ResetPorts();  // DAC all black, write index 0, log off and empty (tests)
