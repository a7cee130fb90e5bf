// Fixture for the layering test: the platform reaching into a host.
#include "hosts/sdl/window.cpp"
