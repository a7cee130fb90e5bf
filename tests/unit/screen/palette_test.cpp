/*
 * Checks the built-in palette, its copying into CurrentPalette, the port writes that load the DAC,
 * the nearest-colour search and the reading of palette files. A palette is 768 flat bytes, three
 * per entry, and small helpers convert between entries and Rgb triples. Port tests set up their
 * state first, then call StartPortLog, so that TakePortLog returns just the writes of the call
 * under test. Search tests overwrite a few entries of a uniform palette. File tests write their
 * input into a temporary folder and expect a failed load to arrive as a thrown ProgramExit.
 */
#include "screen/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/ports.h"
#include "support/case_names.h"
#include "support/clean_machine.h"
#include "support/program_exit.h"

namespace {

using Rgb = std::array<int, 3>;

// The bytes widen to int, so they compare with plain number lists and print as numbers. Entry 15
// is read from bytes 45 to 47.
Rgb Entry(const Palette& palette, int index) {  // index 0..255
  const auto at = static_cast<std::size_t>(index) * 3;
  return {palette[at], palette[at + 1], palette[at + 2]};
}

// With 256 equal entries, the later SetEntry calls are the sole differences a search can find.
Palette Uniform(Rgb rgb) {
  Palette palette{};
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t c = 0; c < 3; ++c) palette[i * 3 + c] = static_cast<std::uint8_t>(rgb[c]);
  }
  return palette;
}

void SetEntry(Palette& palette, std::size_t index, Rgb rgb) {
  for (std::size_t c = 0; c < 3; ++c) palette[index * 3 + c] = static_cast<std::uint8_t>(rgb[c]);
}

TEST(DefaultPaletteTest, TextColoursGreysAndTheRamp) {
  const std::vector<std::pair<int, Rgb>> entries = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},    {6, {42, 21, 0}},   {7, {42, 42, 42}},
      {8, {21, 21, 21}},  {9, {21, 21, 63}},  {14, {63, 63, 21}}, {15, {63, 63, 63}},
      {16, {0, 0, 0}},    {17, {5, 5, 5}},    {23, {24, 24, 24}}, {31, {63, 63, 63}},
      {248, {50, 63, 0}}, {249, {63, 63, 0}}, {250, {63, 50, 0}}, {251, {63, 38, 0}},
      {252, {63, 25, 0}}, {253, {63, 13, 0}}, {254, {63, 0, 0}},  {255, {0, 0, 0}}};
  for (const auto& [index, rgb] : entries) EXPECT_EQ(Entry(DefaultPalette, index), rgb) << index;
}

// Every ring's turning points: blue, magenta, red, yellow, green, cyan, and the last step back
// toward blue.
TEST(DefaultPaletteTest, NineRingsOfHues) {
  // A row holds one ring's component levels, climbing from its floor L[0] to its peak L[4]. The
  // peaks are 63, 28 and 16, with three floors for each.
  constexpr int Levels[9][5] = {{0, 16, 31, 47, 63},   {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                {0, 7, 14, 21, 28},    {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                {0, 4, 8, 12, 16},     {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int ring = 0; ring < 9; ++ring) {
    const auto& L = Levels[ring];
    // The rings follow the 32 text and grey entries without gaps: ring 0 starts at 32, and ring 8
    // covers 224 to 247, ending just before the entry 248 checked above.
    const int first = 32 + 24 * ring;
    // Hues 0, 4, 8, 12, 16 and 20 are the pure corners. For ring 2, hue 10 is entry 80 + 10 = 90
    // and must be {63, 54, 45}.
    const std::vector<std::pair<int, Rgb>> hues = {
        {0, {L[0], L[0], L[4]}},  {1, {L[1], L[0], L[4]}},  {4, {L[4], L[0], L[4]}},
        {5, {L[4], L[0], L[3]}},  {8, {L[4], L[0], L[0]}},  {10, {L[4], L[2], L[0]}},
        {12, {L[4], L[4], L[0]}}, {15, {L[1], L[4], L[0]}}, {16, {L[0], L[4], L[0]}},
        {19, {L[0], L[4], L[3]}}, {20, {L[0], L[4], L[4]}}, {23, {L[0], L[1], L[4]}}};
    for (const auto& [hue, rgb] : hues) {
      EXPECT_EQ(Entry(DefaultPalette, first + hue), rgb) << "ring " << ring << " hue " << hue;
    }
  }
}

using PaletteTest = CleanMachineTest;

TEST_F(PaletteTest, InitCopiesTheDefaultAndSendsNothing) {
  // The filler makes a PaletteInit that copied nothing, or too little, fail the comparison.
  CurrentPalette.fill(0x55);
  StartPortLog();
  PaletteInit();
  EXPECT_EQ(CurrentPalette, DefaultPalette);
  EXPECT_TRUE(TakePortLog().empty());
}

TEST_F(PaletteTest, SetPaletteEntryWritesIndexThenRedGreenBlue) {
  PaletteInit();
  StartPortLog();
  // Three different components reveal a swapped order, and they differ from the default {63, 63,
  // 63} of this entry.
  SetPaletteEntry(15, 63, 62, 61);
  EXPECT_EQ(TakePortLog(), (std::vector<PortWrite>{{DacWriteIndexPort, 15},
                                                   {DacDataPort, 63},
                                                   {DacDataPort, 62},
                                                   {DacDataPort, 61}}));
  EXPECT_EQ(Entry(DacEntries(), 15), (Rgb{63, 62, 61}));
  // A single-entry write reaches the DAC but not CurrentPalette, so the two disagree about entry
  // 15 from here on.
  EXPECT_EQ(CurrentPalette, DefaultPalette);
}

TEST_F(PaletteTest, SetPaletteSendsTheIndexOnceAndAllBytesInOrder) {
  Palette palette;
  // Multiples of 7 repeat only after 256 bytes, so a shifted or skipped byte shows. Many exceed
  // 63, which the six-bit check below needs: byte 10 is 70 and reads back as 6.
  for (std::size_t i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i * 7);
  StartPortLog();
  SetPalette(palette);
  const std::vector<PortWrite> log = TakePortLog();
  // One index write and 768 data writes. This must stop the test on failure, because the loop
  // below indexes the log up to 768.
  ASSERT_EQ(log.size(), 769u);
  EXPECT_EQ(log[0], (PortWrite{DacWriteIndexPort, 0}));
  for (std::size_t i = 0; i < 768; ++i)
    ASSERT_EQ(log[i + 1], (PortWrite{DacDataPort, palette[i]})) << i;
  // The DAC keeps six bits of each component.
  for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(DacEntries()[i], palette[i] & 0x3F) << i;
}

struct NearestCase {
  Rgb target;
  int expected;
  // GoogleTest finds this by argument-dependent lookup and prints the target when a case fails.
  friend void PrintTo(const NearestCase& c, std::ostream* out) {
    *out << "(" << c.target[0] << ", " << c.target[1] << ", " << c.target[2] << ")";
  }
};

class NearestDefaultTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestDefaultTest, AgainstTheDefaultPalette) {
  const auto [r, g, b] = GetParam().target;  // components 0..255
  EXPECT_EQ(NearestColor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                         static_cast<std::uint8_t>(b), DefaultPalette),
            GetParam().expected);
}

// Black is entry 0 before 16 and 255; white 15 before 31; red 40 before 254; then the eight
// interface colours.
INSTANTIATE_TEST_SUITE_P(
    Palette, NearestDefaultTest,
    ::testing::Values(NearestCase{{0, 0, 0}, 0}, NearestCase{{63, 63, 63}, 15},
                      NearestCase{{63, 0, 0}, 40}, NearestCase{{50, 63, 0}, 248},
                      NearestCase{{18, 18, 18}, 21}, NearestCase{{38, 38, 38}, 26},
                      NearestCase{{25, 25, 25}, 23}, NearestCase{{31, 31, 31}, 25},
                      NearestCase{{0, 27, 45}, 3}, NearestCase{{0, 0, 31}, 104}),
    [](const auto& info) {
      // Test names within a suite must be unique and are built from the target alone, so the same
      // target cannot be listed twice.
      const Rgb& c = info.param.target;
      return "Red" + NumberName(c[0]) + "Green" + NumberName(c[1]) + "Blue" + NumberName(c[2]);
    });

TEST(NearestColorTest, EntryTwoFiftyFiveIsNeverChosen) {
  Palette palette = Uniform({10, 10, 10});
  SetEntry(palette, 255, {0, 0, 31});
  // Entry 255 matches exactly, yet it is passed over. The other entries tie at 100 + 100 + 441 =
  // 641, and the lowest of them wins.
  EXPECT_EQ(NearestColor(0, 0, 31, palette), 0);
}

TEST(NearestColorTest, LowestIndexWinsATie) {
  Palette palette = Uniform({40, 40, 40});
  // Entry 9 is written before 5 to show that the index decides, not the order of writing. The
  // second target is 1 away from the three entries, so the rule also covers inexact matches.
  SetEntry(palette, 9, {1, 2, 3});
  SetEntry(palette, 5, {1, 2, 3});
  SetEntry(palette, 200, {1, 2, 3});
  EXPECT_EQ(NearestColor(1, 2, 3, palette), 5);
  EXPECT_EQ(NearestColor(2, 2, 3, palette), 5);
}

// 200 - 0 reads as -56 and 200 - 63 as -119, so black is nearer to a red of 200 than red is.
TEST(NearestColorTest, ComponentDifferencesWrapToSignedBytes) {
  Palette palette = Uniform({63, 63, 63});
  SetEntry(palette, 0, {63, 0, 0});
  SetEntry(palette, 1, {0, 0, 0});
  // The squares are 56 x 56 = 3136 for black and 119 x 119 = 14161 for red. Below, a target red of
  // 63 stays within signed range and finds its exact match.
  EXPECT_EQ(NearestColor(200, 0, 0, palette), 1);
  EXPECT_EQ(NearestColor(63, 0, 0, palette), 0);
}

TEST(NearestColorTest, LargestDistancesStillFindAnEntry) {
  // Each difference reads as -128: 3 x 16384 = 49152, below the starting best.
  const Palette palette = Uniform({128, 128, 128});
  EXPECT_EQ(NearestColor(0, 0, 0, palette), 0);
  Palette split = Uniform({128, 128, 128});
  // 0 - 129 wraps to 127, so entry 3 totals 16129 + 32768 = 48897 and beats 49152. An answer of 3
  // also proves a real find, where 0 could come from a search that accepted nothing.
  SetEntry(split, 3, {129, 128, 128});
  EXPECT_EQ(NearestColor(0, 0, 0, split), 3);
}

class PaletteFileTest : public CleanMachineTest {
protected:
  void SetUp() override {
    CleanMachineTest::SetUp();
    // The test's name is part of the folder's name, so tests of this fixture do not share files.
    folder_ = std::filesystem::temp_directory_path() /
              ("qep_palette_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    CleanMachineTest::TearDown();
  }

  // Byte i is i * 13 % 256, which lets a test recompute the contents. The stream closes on return,
  // so the data is on disk before the caller loads it.
  std::string WriteFile(const std::string& name, std::size_t size) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 13 % 256));
    return path.string();
  }

  std::filesystem::path folder_;
  CatchProgramExit catchExit_;
};

TEST_F(PaletteFileTest, LoadsTheFirst768BytesAsTheyStand) {
  Palette palette{};
  // The 232 surplus bytes must be ignored without an error. Values above 63 stay unmasked in the
  // palette: byte 5 is 65.
  LoadPaletteFile(WriteFile("big.pal", 1000), palette);
  for (std::size_t i = 0; i < 768; ++i)
    ASSERT_EQ(palette[i], static_cast<std::uint8_t>(i * 13 % 256)) << i;
}

TEST_F(PaletteFileTest, ShortFileIsReadError100) {
  Palette palette{};
  // One byte short of a full palette, the closest size that must fail.
  const std::string name = WriteFile("short.pal", 767);
  try {
    LoadPaletteFile(name, palette);
    FAIL() << "a 767-byte palette file loaded";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.runtimeErrorCode, 100);
    EXPECT_EQ(exit.status, 100);
  }
}

TEST_F(PaletteFileTest, MissingFileIsError2) {
  Palette palette{};
  try {
    LoadPaletteFile((folder_ / "none.pal").string(), palette);
    FAIL() << "a missing palette file loaded";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.runtimeErrorCode, 2);
  }
}

}  // namespace
