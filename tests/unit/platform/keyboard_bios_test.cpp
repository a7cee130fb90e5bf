/*
 * Sends keyboard interrupt calls to an emulated BIOS and checks its key buffer as a queue. Keys
 * enter through KeyboardKeyPressed and come out through function 0x00, while function 0x01 only
 * looks at the next one. The buffer is shared by the whole process, so the fixture empties it
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/interrupts.h"
#include "platform/keyboard_bios.h"

namespace {

class KeyboardBios : public ::testing::Test {
protected:
  void SetUp() override { ResetKeyboardBuffer(); }
  void TearDown() override { ResetKeyboardBuffer(); }

  static Registers Call(std::uint16_t ax) {
    Registers registers{.ax = ax, .bx = 0x1111, .flags = 0};
    Intr(KeyboardInterrupt, registers);
    EXPECT_EQ(registers.bx, 0x1111);
    return registers;
  }
  // Call starts with clear flags, so a zero flag seen here was set by the handler, and it means an
  // empty buffer.
  static bool Waiting() { return (Call(0x0100).flags & ZeroFlag) == 0; }
  static std::uint16_t Read() { return Call(0x0000).ax; }
};

TEST_F(KeyboardBios, StatusShowsTheNextKeyAndReadTakesThemInOrder) {
  EXPECT_FALSE(Waiting());
  ASSERT_TRUE(KeyboardKeyPressed({0x48, 0}));
  ASSERT_TRUE(KeyboardKeyPressed({0x1F, 0x13}));
  EXPECT_TRUE(Waiting());
  EXPECT_EQ(Call(0x0100).ax, 0x4800);
  EXPECT_EQ(Call(0x0100).ax, 0x4800) << "the status takes nothing out";
  EXPECT_EQ(Read(), 0x4800);
  EXPECT_EQ(Read(), 0x1F13);
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(KeyboardBufferEmpty());
  EXPECT_EQ(Read(), 0) << "a read of an empty buffer returns at once";
}

TEST_F(KeyboardBios, AKeyPressedIntoAFullBufferIsLost) {
  for (std::uint8_t key = 1; key <= KeyboardBufferSize; ++key)
    ASSERT_TRUE(KeyboardKeyPressed({key, key}));
  EXPECT_FALSE(KeyboardKeyPressed({0x50, 0}));
  // Taking keys frees places, also across the buffer's end.
  for (std::uint8_t key = 1; key <= 5; ++key) EXPECT_EQ(Read(), key << 8 | key);
  // These five keys fill the places just freed. With keys 1 to 15 filling the buffer and 1 to 5
  // read, 16 to 20 must follow 6 to 15 in order.
  for (std::uint8_t key = 16; key <= 20; ++key) ASSERT_TRUE(KeyboardKeyPressed({key, key}));
  for (std::uint8_t key = 6; key <= 20; ++key) EXPECT_EQ(Read(), key << 8 | key);
  EXPECT_FALSE(Waiting());
}

TEST_F(KeyboardBios, OtherFunctionsChangeNothing) {
  ASSERT_TRUE(KeyboardKeyPressed({0x4B, 0}));
  const Registers answer = Call(0x0200);
  EXPECT_EQ(answer.ax, 0x0200);
  EXPECT_EQ(answer.flags, 0);
  EXPECT_EQ(Read(), 0x4B00);
}

}  // namespace
