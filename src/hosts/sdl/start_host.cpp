/*
 * Installs the SDL host and returns the arguments after the program name.
 */
#include "platform/host.h"
#include "quit_signals.h"
#include "sdl_host.h"

std::vector<std::string> StartHost(int argc, char** argv) {
  CatchQuitSignals();
  // Static, so the pointer given to SetHost outlives this call.
  static SdlHost host;
  SetHost(&host);
  std::vector<std::string> parameters(argv + 1, argv + argc);
  if (!parameters.empty()) host.SetNamed(parameters.front());
  return parameters;
}
