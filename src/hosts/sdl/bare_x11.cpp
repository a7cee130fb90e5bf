/*
 * Detects an X server without a window manager and places a window there by direct Xlib calls.
 * Both functions get the display and handle from X11Handles; on another video system OnBareX11
 * answers false and PlaceOnBareX11 does nothing.
 */
#include "bare_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool X11Handles(SDL_Window* window, Display*& display, ::Window& handle) {
  SDL_SysWMinfo info;
  // SDL checks this version to know the struct's layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  handle = info.info.x11.window;
  return true;
}

}  // namespace

bool OnBareX11(SDL_Window* window) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Handles(window, display, handle)) return false;
  // A window manager that follows the desktop conventions names its check window on the root.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // XInternAtom was told not to create the name, so None means that no client has used it.
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* value = nullptr;
  const int read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                      XA_WINDOW, &type, &format, &count, &after, &value);
  // Reading an absent property also returns Success, with type None, so the type and count must be
  // tested too.
  const bool managed = read == Success && type == XA_WINDOW && count == 1;
  if (value != nullptr) XFree(value);
  return !managed;
}

void PlaceOnBareX11(SDL_Window* window, const SDL_Rect& place) {
  Display* display = nullptr;
  ::Window handle = 0;
  if (!X11Handles(window, display, handle)) return;
  XMoveResizeWindow(display, handle, place.x, place.y, static_cast<unsigned>(place.w),
                    static_cast<unsigned>(place.h));
  XRaiseWindow(display, handle);
  // Xlib buffers requests; the flush sends them now.
  XFlush(display);
}
