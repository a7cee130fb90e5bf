#include "ports.h"

#include <utility>

#include "retrace_clock.h"
#include "vga_palette.h"

namespace {

DacTable dac{};
std::uint8_t writeIndex = 0;
std::uint8_t component = 0;  // 0 red, 1 green, 2 blue: the next byte to the data port
bool logging = false;
std::vector<PortWrite> portLog;

void WriteDacData(std::uint8_t value) {
  dac[std::size_t{writeIndex} * 3 + component] = value & 0x3F;
  if (++component == 3) {
    component = 0;
    ++writeIndex;  // wraps from 255 to 0 as the DAC's does
  }
}

}  // namespace

void PortOut(std::uint16_t port, std::uint8_t value) {
  if (logging) portLog.push_back({port, value});
  switch (port) {
    case DacWriteIndexPort:
      writeIndex = value;
      component = 0;
      break;
    case DacDataPort:
      WriteDacData(value);
      break;
    default:
      break;
  }
}

std::uint8_t PortIn(std::uint16_t port) {
  if (port == InputStatusPort) return ReadRetraceFlag();
  return 0xFF;  // nothing answers on the other ports: the bus floats high
}

const DacTable& DacEntries() { return dac; }

void LoadStandardVgaPalette() { dac = StandardVgaPalette(); }

void StartPortLog() {
  portLog.clear();
  logging = true;
}

std::vector<PortWrite> TakePortLog() { return std::exchange(portLog, {}); }

void ResetPorts() {
  dac.fill(0);
  writeIndex = 0;
  component = 0;
  logging = false;
  portLog.clear();
}
