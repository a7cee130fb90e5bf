/*
 * Turns manifest text into a Manifest and back. ParseManifest walks the text line by line, has
 * Tokens split each line and hands picture lines to ParsePicture, which checks settings against
 * the Attributes table before storing them. Links are checked last, when the number of pictures is
 * known. The first problem ends parsing with a ToolError, so a caller gets a fully checked
 * Manifest or none. FormatManifest writes the same syntax.
 */
#include "manifest.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "tool_error.h"

namespace {

constexpr std::string_view HeaderExtraKey = "header-extra=";

ToolError LineError(std::string_view fileName, std::size_t line, const std::string& message) {
  return ToolError{std::string(fileName) + ":" + std::to_string(line) + ": " + message};
}

// The tokens of a line up to a '#' that starts one.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  // A carriage return counts as blank, so lines ending in CR LF give the same tokens. The tokens
  // are views into the caller's text and last no longer than it.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::size_t i = 0;
  while (i < line.size()) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    // '#' counts only at the start of a token: "a#1.png" stays whole, while a file name beginning
    // with '#' cannot be listed.
    if (line[i] == '#') break;
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// Takes the whole text or nothing: "12x" stops before the end, "" and "-1" do not parse, and 256
// fails against a max of 255.
std::optional<unsigned> Decimal(std::string_view text, unsigned max) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() || value > max) {
    return std::nullopt;
  }
  return value;
}

// Two digits make one byte, in the order written: "0A1B2C3D" gives 0A, 1B, 2C, 3D.
std::optional<std::array<std::uint8_t, 4>> HexBytes(std::string_view text) {
  std::array<std::uint8_t, 4> bytes{};
  if (text.size() != 8) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string_view pair = text.substr(i * 2, 2);
    const auto [end, error] = std::from_chars(pair.data(), pair.data() + 2, bytes[i], 16);
    // A pair such as "1G" parses as 1 but ends one character early, so the end has to be checked
    // too.
    if (error != std::errc{} || end != pair.data() + 2) return std::nullopt;
  }
  return bytes;
}

struct Attribute {
  std::string_view key;
  unsigned max;
  bool noPixelsOnly;
};
constexpr std::array<Attribute, 5> Attributes = {{{"next", 255, false},
                                                  {"speed", 255, false},
                                                  {"extra", 255, false},
                                                  {"width", 65535, true},
                                                  {"height", 65535, true}}};

// The casts lose nothing because Decimal has held value to the attribute's max. A key without a
// line here would be accepted and dropped, so a new row in Attributes needs one too.
void SetAttribute(ManifestPicture& picture, std::string_view key, unsigned value) {
  if (key == "next") picture.next = static_cast<std::uint8_t>(value);
  if (key == "speed") picture.speed = static_cast<std::uint8_t>(value);
  if (key == "extra") picture.extra = static_cast<std::uint8_t>(value);
  if (key == "width") picture.width = static_cast<std::uint16_t>(value);
  if (key == "height") picture.height = static_cast<std::uint16_t>(value);
}

ManifestPicture ParsePicture(const std::vector<std::string_view>& tokens, std::size_t line,
                             std::string_view fileName) {
  ManifestPicture picture;
  picture.line = line;
  picture.file = std::string(tokens[0]);
  const bool noPixels = picture.file == NoPixelsFile;
  std::vector<std::string_view> seen;
  for (std::size_t t = 1; t < tokens.size(); ++t) {
    const std::string_view token = tokens[t];
    const std::size_t equals = token.find('=');
    const std::string_view key = token.substr(0, equals);
    const auto attribute = std::find_if(Attributes.begin(), Attributes.end(),
                                        [&](const Attribute& a) { return a.key == key; });
    // A token without '=' makes key the whole token, so "next" alone matches the table; the npos
    // test refuses it before equals + 1 is used below.
    if (equals == std::string_view::npos || attribute == Attributes.end() ||
        (attribute->noPixelsOnly && !noPixels)) {
      throw LineError(
          fileName, line,
          "unknown setting \"" + std::string(token) +
              "\" (expected next=, speed=, extra=" + (noPixels ? ", width=, height=)" : ")"));
    }
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      throw LineError(fileName, line, std::string(key) + "= given twice");
    }
    seen.push_back(key);
    const auto value = Decimal(token.substr(equals + 1), attribute->max);
    if (!value) {
      throw LineError(
          fileName, line,
          std::string(key) + "= needs a number from 0 to " + std::to_string(attribute->max));
    }
    SetAttribute(picture, key, *value);
  }
  // One side must be 0: width=640 alone passes, width=640 height=480 is refused, and leaving out
  // both means 0 x 0.
  if (noPixels && picture.width != 0 && picture.height != 0) {
    throw LineError(fileName, line, "a picture with pixels needs a PNG file, not \"-\"");
  }
  return picture;
}

}  // namespace

Manifest ParseManifest(std::string_view text, std::string_view fileName) {
  Manifest manifest;
  bool headerExtraSeen = false;
  std::size_t line = 0;
  while (!text.empty()) {
    ++line;
    // The last line may lack its newline: for "b" find gives npos, end becomes 1, and the min
    // below removes one character instead of two.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::vector<std::string_view> tokens = Tokens(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (tokens.empty()) continue;
    if (tokens[0].starts_with(HeaderExtraKey)) {
      const auto bytes = HexBytes(tokens[0].substr(HeaderExtraKey.size()));
      if (tokens.size() != 1 || !bytes) {
        throw LineError(fileName, line, "header-extra= needs exactly 8 hexadecimal digits");
      }
      if (headerExtraSeen) throw LineError(fileName, line, "header-extra= given twice");
      headerExtraSeen = true;
      manifest.headerExtra = *bytes;
      continue;
    }
    manifest.pictures.push_back(ParsePicture(tokens, line, fileName));
  }
  if (manifest.pictures.empty()) throw ToolError{std::string(fileName) + ": lists no pictures"};
  if (manifest.pictures.size() > 65535) {
    throw LineError(fileName, manifest.pictures[65535].line, "more than 65535 pictures");
  }
  // Waits for the whole list because a link may point forward. With 3 pictures next=2 passes and
  // next=3 fails; 0 passes whatever the count.
  for (const ManifestPicture& picture : manifest.pictures) {
    if (picture.next != 0 && picture.next >= manifest.pictures.size()) {
      throw LineError(fileName, picture.line,
                      "next=" + std::to_string(picture.next) + " is beyond the last picture " +
                          std::to_string(manifest.pictures.size() - 1));
    }
  }
  return manifest;
}

std::string FormatManifest(const Manifest& manifest) {
  char headerExtra[32];
  std::snprintf(headerExtra, sizeof headerExtra, "header-extra=%02X%02X%02X%02X\n",
                manifest.headerExtra[0], manifest.headerExtra[1], manifest.headerExtra[2],
                manifest.headerExtra[3]);
  std::string text = "# One picture a line: FILE next=N speed=S extra=E\n";
  text += headerExtra;
  for (const ManifestPicture& picture : manifest.pictures) {
    text += picture.file;
    // The sizes go out only for "-", since ParsePicture refuses them on a picture with a file.
    if (picture.file == NoPixelsFile) {
      text +=
          " width=" + std::to_string(picture.width) + " height=" + std::to_string(picture.height);
    }
    text += " next=" + std::to_string(picture.next) + " speed=" + std::to_string(picture.speed) +
            " extra=" + std::to_string(picture.extra) + "\n";
  }
  return text;
}
