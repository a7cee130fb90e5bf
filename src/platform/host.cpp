#include "host.h"

#include "headless_machine.h"

namespace {

HostMachine* installedHost = nullptr;

}  // namespace

HostMachine& Host() {
  if (installedHost != nullptr) return *installedHost;
  static HeadlessMachine builtIn;
  return builtIn;
}

void SetHost(HostMachine* host) { installedHost = host; }
