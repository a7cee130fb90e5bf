/*
 * Compares a file's bytes with a table of signatures and, at the first format that fits, returns a
 * line of advice with a conversion command.
 */
#include "formats/foreign_images.h"

#include <algorithm>
#include <string_view>

namespace {

// The bytes may include zeros; the sv literals in the table keep their full length.
struct Signature {
  std::size_t offset;
  std::string_view bytes;
};

// Both signatures must match. BMP has a second because "BM" alone could begin a text.
struct Format {
  std::string_view name;
  Signature first;
  Signature second;  // empty when one is enough
};

using namespace std::string_view_literals;

// Every signature holds a byte no manifest, which is text, begins with.
constexpr Format Formats[] = {
    {"JPEG", {0, "\xFF\xD8\xFF"sv}, {}},
    {"BMP", {0, "BM"sv}, {6, "\0\0\0\0"sv}},
    {"WebP", {0, "RIFF"sv}, {8, "WEBP"sv}},
    {"TIFF", {0, "II*\0"sv}, {}},
    {"TIFF", {0, "MM\0*"sv}, {}},
    {"ICO", {0, "\0\0\1\0"sv}, {}},
    {"CUR", {0, "\0\0\2\0"sv}, {}},
    {"MNG", {0, "\x8AMNG\r\n\x1A\n"sv}, {}},
    {"JPEG XL", {0, "\xFF\x0A"sv}, {}},
    {"JPEG XL", {0, "\0\0\0\x0CJXL "sv}, {}},
    {"AVIF", {4, "ftypavi"sv}, {}},
    {"HEIF", {4, "ftyphei"sv}, {}},
    {"HEIF", {4, "ftypmif1"sv}, {}},
    {"Photoshop", {0, "8BPS"sv}, {4, "\0\1"sv}},
};

bool Matches(std::span<const std::uint8_t> bytes, const Signature& signature) {
  // An empty signature at offset 0 passes this test and the comparison, so a format with one
  // signature needs no special case.
  if (bytes.size() < signature.offset + signature.bytes.size()) return false;
  // Where char is signed, '\xFF' is -1 and would not equal the byte 255 without the cast.
  return std::equal(signature.bytes.begin(), signature.bytes.end(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(signature.offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

std::optional<std::string> ForeignImageAdvice(std::span<const std::uint8_t> bytes,
                                              const std::string& name) {
  for (const Format& format : Formats) {
    if (Matches(bytes, format.first) && Matches(bytes, format.second)) {
      return name + ": a " + std::string(format.name) +
             " image, which qeptool does not read; convert it to GIF or PNG first, e.g. with "
             "ImageMagick: convert " + name + " " + name + ".gif";
    }
  }
  return std::nullopt;
}
