/*
 * Follows a mouse script from its text to what a program sees. ParseMouseScript turns the lines
 * into events timed in milliseconds, and a HeadlessMachine plays them back as answers to the mouse
 * interrupt and as keys in the keyboard buffer. Time is simulated: with the scripted driver each
 * status query, function 3, moves the clock on by 1 ms, so the number of queries decides which
 * events are due. The machine has to be installed with ScopedHost before an interrupt is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless_machine.h"
#include "platform/interrupts.h"
#include "platform/keyboard_bios.h"
#include "platform/video.h"
#include "support/scoped_host.h"

namespace {

using Kind = MouseScriptEvent::Kind;

// Blanks or tabs may stand before and between the words, a carriage return may end a line, and the
// last line needs no line end. Events of the same time keep their order, as down and up at 15 do.
// A key is stored as scan code and character, so Ctrl+s is 0x1F, 0x13.
TEST(MouseScript, ReadsEventsCommentsAndBlankLines) {
  const std::string script =
      "# a click on QUIT\n"
      "\n"
      "0 move 20 190   # over the button\r\n"
      "  15\tdown\n"
      "15 up\n"
      "20 key PageDown\n"
      "30 key Ctrl+s\n"
      "40 move 319 0";
  const std::vector<MouseScriptEvent> expected{{0, Kind::Move, 20, 190},
                                               {15, Kind::Down, 0, 0},
                                               {15, Kind::Up, 0, 0},
                                               {20, Kind::Key, 0, 0, {0x51, 0}},
                                               {30, Kind::Key, 0, 0, {0x1F, 0x13}},
                                               {40, Kind::Move, 319, 0}};
  EXPECT_EQ(ParseMouseScript(script), expected);
  EXPECT_TRUE(ParseMouseScript("").empty());
}

TEST(MouseScript, NamesTheLineOfAMalformedEvent) {
  const struct {
    std::string script;
    std::size_t line;
  } cases[] = {
      {"10 jump", 1},          {"# fine\nx move 1 2", 2}, {"10 move 1", 1},
      {"10 move 1 2 3", 1},    {"10 move 320 0", 1},      {"10 move 0 200", 1},
      {"10 move -1 0", 1},     {"10 down now", 1},        {"-5 up", 1},
      {"1.5 up", 1},           {"down", 1},               {"20 up\n\n10 down", 3},
      {"99999999999999999999 up", 1}, {"10 key", 1},        {"10 key Ctrl+", 1},
      {"10 key Left Right", 1},       {"10 key left", 1},   {"10 key Ctrl+1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      ParseMouseScript(c.script);
      // Reached when nothing was thrown; it records the failure and the loop goes on to the next
      // case.
      ADD_FAILURE() << "accepted";
    } catch (const MouseScriptError& error) {
      EXPECT_EQ(error.line, c.line);
      EXPECT_FALSE(error.message.empty());
    }
  }
}

// The other registers hold marker values, which show whether the driver wrote to them.
Registers Call(std::uint16_t function) {
  Registers registers{.ax = function, .bx = 0x1111, .cx = 0x2222, .dx = 0x3333};
  Intr(MouseInterrupt, registers);
  return registers;
}

TEST(HeadlessMouse, ScriptedDriverReportsEachChangeWhereItHappenedAndTakesAMillisecond) {
  HeadlessMachine machine(HeadlessMachine::Mouse::Scripted,
                          ParseMouseScript("1 move 10 20\n1 down\n3 up\n3 move 5 6"));
  const ScopedHost installed(machine);
  const Registers reset = Call(0);
  EXPECT_EQ(reset.ax, 0xFFFF);
  Call(2);
  // Functions 0 and 2 take no time; the clock moves with function 3.
  EXPECT_EQ(machine.Now_us(), 0);

  // The release at 3 ms is reported where it happened, before the move that followed it.
  const struct {
    // The clock before the query; the query's own millisecond shows in the next row. Columns come
    // back doubled, so the script's move to 10 20 reads as 20, 20, and the press at the same time
    // is part of the same answer.
    std::int64_t now_us;
    std::uint16_t bx, cx, dx;
  } queries[] = {{0, 0, 320, 100}, {1000, 1, 20, 20}, {2000, 1, 20, 20}, {3000, 0, 20, 20},
                 {4000, 0, 10, 6}};
  for (const auto& query : queries) {
    SCOPED_TRACE(query.now_us);
    ASSERT_EQ(machine.Now_us(), query.now_us);
    const Registers answer = Call(3);
    EXPECT_EQ(answer.bx, query.bx);
    EXPECT_EQ(answer.cx, query.cx);
    EXPECT_EQ(answer.dx, query.dx);
  }
  EXPECT_EQ(machine.Now_us(), 5000);
}

// Keys reach the buffer at the mouse query after their time, in the script's order.
TEST(HeadlessMouse, ScriptedKeysReachTheKeyboardAtTheQueryAfterTheirTime) {
  // The first query runs at 0 ms, before the keys are due, and moves the clock to 1 ms; the second
  // puts both in the buffer.
  HeadlessMachine machine(HeadlessMachine::Mouse::Scripted,
                          ParseMouseScript("1 key Up\n1 key Ctrl+Q\n"));
  const ScopedHost installed(machine);
  Call(3);
  EXPECT_TRUE(KeyboardBufferEmpty());
  Call(3);
  // Function 0 takes the key out of the buffer, so the next read gives the second key.
  Registers read{.ax = 0};
  Intr(KeyboardInterrupt, read);
  EXPECT_EQ(read.ax, 0x4800);
  read = {.ax = 0};
  Intr(KeyboardInterrupt, read);
  EXPECT_EQ(read.ax, 0x1011);
  EXPECT_TRUE(KeyboardBufferEmpty());
}

// With no driver a reset leaves ax at 0 instead of setting it to 0xFFFF, and queries take no time.
TEST(HeadlessMouse, WithoutADriverRegistersComeBackUnchanged) {
  HeadlessMachine machine(HeadlessMachine::Mouse::None);
  const ScopedHost installed(machine);
  for (const std::uint16_t function : std::initializer_list<std::uint16_t>{0, 2, 3}) {
    const Registers answer = Call(function);
    EXPECT_EQ(answer.ax, function);
    EXPECT_EQ(answer.bx, 0x1111);
    EXPECT_EQ(answer.cx, 0x2222);
    EXPECT_EQ(answer.dx, 0x3333);
  }
  EXPECT_EQ(machine.Now_us(), 0);
}

}  // namespace
