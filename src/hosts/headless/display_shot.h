#pragma once
// Shots of the display for the headless runner and tests.
#include <string>

// Writes display memory as a 320 x 200 8-bit indexed PNG whose palette is the DAC, each 6-bit
// component widened to 8 bits. Returns false when the file cannot be written.
bool WriteDisplayPng(const std::string& fileName);
