#include "palette.h"

#include "platform/dos_files.h"
#include "platform/ports.h"
#include "platform/vga_palette.h"

namespace {

// The BIOS palette with a ramp from yellow-green through yellow to red in place of the black of
// entries 248..254; entry 255 stays black.
constexpr Palette BuildDefaultPalette() {
  constexpr std::uint8_t ramp[8][3] = {{50, 63, 0}, {63, 63, 0}, {63, 50, 0}, {63, 38, 0},
                                       {63, 25, 0}, {63, 13, 0}, {63, 0, 0},  {0, 0, 0}};
  Palette palette = StandardVgaPalette();
  for (std::size_t i = 0; i < 8; ++i) {
    for (std::size_t c = 0; c < 3; ++c) palette[(248 + i) * 3 + c] = ramp[i][c];
  }
  return palette;
}

}  // namespace

constexpr Palette DefaultPalette = BuildDefaultPalette();
Palette CurrentPalette{};

void PaletteInit() { CurrentPalette = DefaultPalette; }

void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  PortOut(DacWriteIndexPort, index);
  PortOut(DacDataPort, red);
  PortOut(DacDataPort, green);
  PortOut(DacDataPort, blue);
}

void SetPalette(const Palette& palette) {
  // The DAC steps to the next entry after each blue, so the index is sent once.
  PortOut(DacWriteIndexPort, 0);
  for (const std::uint8_t component : palette) PortOut(DacDataPort, component);
}

void LoadPaletteFile(std::string_view name, Palette& palette) {
  DosFile file;
  FileOpen(file, name, FileMode::ReadOnly);
  FileRead(file, palette);
  FileClose(file);
}

std::uint8_t NearestColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          const Palette& palette) {
  // Differences wrap to signed bytes: components beyond 0..63 do not measure as plain distances.
  const auto difference = [](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(a - b));
  };
  std::uint16_t best = 0xFFFF;
  std::uint8_t nearest = 0;
  // Entry 255 is never a candidate.
  for (std::size_t i = 0; i < 255; ++i) {
    const int dr = difference(red, palette[i * 3]);
    const int dg = difference(green, palette[i * 3 + 1]);
    const int db = difference(blue, palette[i * 3 + 2]);
    const auto distance = static_cast<std::uint16_t>(dr * dr + dg * dg + db * db);
    if (distance < best) {
      best = distance;
      nearest = static_cast<std::uint8_t>(i);
    }
  }
  return nearest;
}
