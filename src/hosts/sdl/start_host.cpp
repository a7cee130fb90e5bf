#include "platform/host.h"
#include "quit_signals.h"
#include "sdl_host.h"

std::vector<std::string> StartHost(int argc, char** argv) {
  CatchQuitSignals();
  static SdlHost host;
  SetHost(&host);
  return {argv + 1, argv + argc};
}
