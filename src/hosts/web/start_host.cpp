/*
 * Installs the web page's host and returns the arguments after the program name.
 */
#include "platform/host.h"
#include "web_host.h"

std::vector<std::string> StartHost(int argc, char** argv) {
  static WebHost host;
  SetHost(&host);
  return {argv + 1, argv + argc};
}
