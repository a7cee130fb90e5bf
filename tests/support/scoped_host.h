#pragma once
// Installs a host, with the mouse driver and the keyboard buffer as at power-on, for the lifetime of the object.
#include "platform/host.h"
#include "platform/keyboard_bios.h"
#include "platform/mouse_driver.h"

class ScopedHost {
public:
  explicit ScopedHost(HostMachine& host) {
    ResetMouseDriver();
    ResetKeyboardBuffer();
    SetHost(&host);
  }
  ~ScopedHost() { SetHost(nullptr); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;
};
