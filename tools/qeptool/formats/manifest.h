#pragma once
// The text file that lists the pictures of a set to build: one picture a line,
// "FILE next=N speed=S extra=E" (each 0 when left out), '#' comments, and set-wide lines
// "header-extra=HEX8", "magic=QEPv3" and "trailing=FILE", each at most once. A FILE with blanks,
// '#', '"' or '\' in it is written in double quotes, '"' and '\' escaped by '\'. A FILE of "-" is
// a picture without pixel bytes, its size given by "width=W height=H". A PNG with "width=W
// height=H" holds the pixel bytes of a picture that declares that size but whose pixel count
// (W x H in 16 bits) wrapped.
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
  bool sizeGiven = false;  // width and height were listed (always for "-")
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

inline constexpr std::string_view NoPixelsFile = "-";

struct Manifest {
  std::array<std::uint8_t, 4> headerExtra{};  // in file order
  std::string magic = "QEPv4";
  std::string trailingFile;  // bytes written after the last record; empty: none
  std::size_t trailingLine = 0;
  std::vector<ManifestPicture> pictures;
  // "fileName:LINE: warning: ..." for what the editor tolerates (a link beyond the last picture).
  std::vector<std::string> warnings;
};

// Checks the syntax and the links; throws a ToolError whose message begins "fileName:LINE: ".
Manifest ParseManifest(std::string_view text, std::string_view fileName);
std::string FormatManifest(const Manifest& manifest);
// A file name as a manifest line gives it: quoted where it has blanks or the quote characters.
std::string ManifestFileName(std::string_view file);
