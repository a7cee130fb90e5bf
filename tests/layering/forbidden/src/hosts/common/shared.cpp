// Fixture for the layering test: what the hosts share reaching into one of them.
#include "hosts/sdl/window.cpp"
