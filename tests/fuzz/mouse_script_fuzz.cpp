// The headless mouse script reader on any text, then the scripted driver answering from what it
// read: each answer is a position on the 320 x 200 screen.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "hosts/headless/headless_machine.h"
#include "platform/interrupts.h"
#include "support/scoped_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<MouseScriptEvent> events;
  try {
    events = ParseMouseScript(text);
  } catch (const MouseScriptError& error) {
    // The last line may lack a newline, hence the extra one: "a\nb" holds one newline and two
    // lines.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (error.line < 1 || error.line > lines || error.message.empty()) {
      Fault("an error names line " + std::to_string(error.line) + " of " + std::to_string(lines));
    }
    return 0;
  }
  for (std::size_t i = 0; i < events.size(); ++i) {
    const MouseScriptEvent& e = events[i];
    // Equal times are accepted; only a step back in time is a fault.
    if (e.time_ms < 0 || (i > 0 && e.time_ms < events[i - 1].time_ms) || e.x < 0 || e.x > 319 ||
        e.y < 0 || e.y > 199) {
      Fault("event " + std::to_string(i) + " was accepted out of range");
    }
  }
  HeadlessMachine machine(HeadlessMachine::Mouse::Scripted, events);
  const ScopedHost installed(machine);
  // With ax at 0 the mouse interrupt resets the driver; the loop's ax of 3 asks for position and
  // buttons.
  Registers reset{};
  Intr(MouseInterrupt, reset);
  // Three events get four polls, one more than the script holds; the cap bounds the work for long
  // scripts.
  for (std::size_t i = 0; i <= events.size() && i < 4096; ++i) {
    Registers poll{.ax = 3};
    Intr(MouseInterrupt, poll);
    // The driver's horizontal position is doubled: cx 639 halves to 319 and passes, 640 gives 320
    // and faults.
    if (poll.cx / 2 > 319 || poll.dx > 199 || poll.bx > 1) Fault("the driver answered off the screen");
  }
  return 0;
}
