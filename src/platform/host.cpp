/*
 * Keeps one unowned pointer to the current machine; Host aborts unless SetHost has stored a
 * non-null one first.
 */
#include "host.h"

#include <cstdio>
#include <cstdlib>

namespace {

HostMachine* installedHost = nullptr;

}  // namespace

HostMachine& Host() {
  if (installedHost == nullptr) {
    std::fputs("qepedit: no host machine is installed\n", stderr);
    std::abort();
  }
  return *installedHost;
}

void SetHost(HostMachine* host) { installedHost = host; }

bool HostInstalled() { return installedHost != nullptr; }
