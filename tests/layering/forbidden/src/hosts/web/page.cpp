// Fixture for the layering test: one host reaching into another.
#include "hosts/sdl/window.cpp"
