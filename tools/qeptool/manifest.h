#pragma once
// The text file that lists the pictures of a set to build: one picture a line,
// "FILE next=N speed=S extra=E" (each 0 when left out), '#' comments, and at most one
// "header-extra=HEX8" line. A FILE of "-" is a picture without pixels, its size given by
// "width=W height=H" with one of them 0.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ManifestPicture {
  std::size_t line = 0;  // from 1
  std::string file;      // relative names are relative to the manifest's folder
  std::uint8_t next = 0;
  std::uint8_t speed = 0;
  std::uint8_t extra = 0;
  std::uint16_t width = 0;  // for "-" only
  std::uint16_t height = 0;
};

inline constexpr std::string_view NoPixelsFile = "-";

struct Manifest {
  std::array<std::uint8_t, 4> headerExtra{};  // in file order
  std::vector<ManifestPicture> pictures;
};

// Checks the syntax and that every link names a listed picture; throws a ToolError whose message
// begins "fileName:LINE: ".
Manifest ParseManifest(std::string_view text, std::string_view fileName);
std::string FormatManifest(const Manifest& manifest);
