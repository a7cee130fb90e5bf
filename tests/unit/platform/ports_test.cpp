/*
 * Drives the emulated VGA palette through port writes and looks at the resulting table, the write
 * log and the widening of colours to eight bits. A write to the index port chooses an entry, and
 * the data bytes after it fill red, green and blue in turn. That position is state kept between
 * writes, so the tests use a fixture that starts from a clean machine.
 */
#include "platform/ports.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/clean_machine.h"

namespace {

using PortsTest = CleanMachineTest;

// The table is flat with three bytes to an entry, so entry 254 begins at byte 762.
std::array<int, 3> DacEntry(std::size_t index) {
  const DacTable& dac = DacEntries();
  return {dac[index * 3], dac[index * 3 + 1], dac[index * 3 + 2]};
}

TEST_F(PortsTest, DataBytesFillRedGreenBlueAndStepToTheNextEntry) {
  PortOut(DacWriteIndexPort, 254);
  for (const std::uint8_t value : std::initializer_list<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9})
    PortOut(DacDataPort, value);
  EXPECT_EQ(DacEntry(254), (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(DacEntry(255), (std::array<int, 3>{4, 5, 6}));
  EXPECT_EQ(DacEntry(0), (std::array<int, 3>{7, 8, 9}));  // the index wraps
  EXPECT_EQ(DacEntry(1), (std::array<int, 3>{0, 0, 0}));
}

// The mask is 0x3F: 0xFF and 0x7F both become 63, and 0x40 becomes 0.
TEST_F(PortsTest, DacKeepsTheLowSixBits) {
  PortOut(DacWriteIndexPort, 3);
  for (const std::uint8_t value : std::initializer_list<std::uint8_t>{0xFF, 0x40, 0x7F})
    PortOut(DacDataPort, value);
  EXPECT_EQ(DacEntry(3), (std::array<int, 3>{63, 0, 63}));
}

TEST_F(PortsTest, NewIndexStartsAgainAtRed) {
  PortOut(DacWriteIndexPort, 10);
  // Only red is written, so the next index write comes in the middle of an entry. Green and blue
  // of entry 10 stay 0, and the 1 below goes to red of entry 20.
  PortOut(DacDataPort, 33);
  PortOut(DacWriteIndexPort, 20);
  for (const std::uint8_t value : std::initializer_list<std::uint8_t>{1, 2, 3})
    PortOut(DacDataPort, value);
  EXPECT_EQ(DacEntry(10), (std::array<int, 3>{33, 0, 0}));
  EXPECT_EQ(DacEntry(20), (std::array<int, 3>{1, 2, 3}));
}

TEST_F(PortsTest, LogRecordsWritesOnlyWhileOn) {
  PortOut(DacWriteIndexPort, 1);
  StartPortLog();
  PortOut(DacWriteIndexPort, 2);
  // The log takes writes to ports outside the palette too.
  PortOut(0x80, 0x42);
  EXPECT_EQ(TakePortLog(),
            (std::vector<PortWrite>{{DacWriteIndexPort, 2}, {0x80, 0x42}}));
  EXPECT_TRUE(TakePortLog().empty());
  // Taking the log empties it but leaves it on; ResetPorts below turns it off.
  PortOut(DacDataPort, 5);
  EXPECT_EQ(TakePortLog(), (std::vector<PortWrite>{{DacDataPort, 5}}));
  ResetPorts();
  PortOut(DacDataPort, 6);
  EXPECT_TRUE(TakePortLog().empty());
}

TEST_F(PortsTest, UnconnectedPortReadsAllOnes) { EXPECT_EQ(PortIn(0x3C9), 0xFF); }

TEST(WidenDacComponent, LowSixBitsToEightWithFullRange) {
  // The results equal component * 4 + component / 16: 31 gives 124 + 1 = 125, and 63 gives 252 + 3
  // = 255. Bits above the sixth are dropped first, so 64 gives 0.
  const std::pair<int, int> cases[] = {{0, 0},    {1, 4},    {15, 60},  {16, 65},  {31, 125},
                                       {32, 130}, {62, 251}, {63, 255}, {64, 0},   {0xFF, 255}};
  for (const auto& [component, expected] : cases)
    EXPECT_EQ(WidenDacComponent(static_cast<std::uint8_t>(component)), expected) << component;
}

}  // namespace
