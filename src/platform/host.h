#pragma once
// The interface a host implements: the machine under the platform's services (the window, the
// headless machine, the web page). Exactly one is installed, by the executable's StartHost.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HostMachine {
public:
  virtual ~HostMachine() = default;

  // After every BIOS mode set (display memory and DAC already changed).
  virtual void VideoModeChanged(std::uint8_t mode) = 0;
  // The retrace clock, in microseconds since program start.
  virtual std::int64_t Now_us() = 0;
  // Waits until the clock reads at least time_us (sleeps, or moves a virtual clock on).
  virtual void WaitUntil(std::int64_t time_us) = 0;
  // A wait for the vertical retrace has reached its start: the display is shown now.
  virtual void RetraceStarted() = 0;
  // A retrace wait begins (the program has finished drawing its pass).
  virtual void RetraceWaitBegins() {}
  // Whether a mouse driver is resident at all.
  virtual bool MouseInstalled() { return true; }
  // The program asks the mouse driver for the pointer's state: the host reports to the driver
  // what the pointer has done since the last time (mouse_driver.h).
  virtual void MouseQueried() = 0;
  // The run-time library's delay.
  virtual void Delay(std::uint16_t milliseconds) = 0;
  // The desktop asked the program to end (window closed, SIGINT, SIGTERM).
  virtual bool QuitRequested() { return false; }
  // The editor's title bar now reads this (the set's name, "*" at its end while unsaved).
  virtual void TitleChanged(std::string_view /*title*/) {}
  // The program ends now with this status; transcript is what it wrote to its console (UTF-8
  // lines), the messages of a failure among them. A host whose user may have no terminal to read
  // them can show them before the process ends.
  virtual void ProgramEnding(int /*status*/, std::string_view /*transcript*/) {}
};

// The installed host. Using the machine before a host is installed is a programming error: it
// ends the process at once with a message that says so.
HostMachine& Host();
void SetHost(HostMachine* host);
bool HostInstalled();  // tools and tests use the program's code without one

// Each executable links one implementation: it takes the host's own options from the command
// line, installs its host, and returns the program's parameters.
std::vector<std::string> StartHost(int argc, char** argv);
