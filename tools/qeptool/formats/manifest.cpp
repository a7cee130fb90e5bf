/*
 * Converts between a manifest's text and a Manifest. ParseManifest cuts the text at line feeds and
 * Tokens splits each line; ParseSetLine has first refusal of the tokens, and lines it declines go
 * to ParsePicture, so a picture's number is its place among those lines. The first error ends the
 * parse with a ToolError, while links past the end, which need the full count, are checked last
 * and only add warnings. FormatManifest writes names with the quoting that Tokens reads.
 */
#include "formats/manifest.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "cli/tool_error.h"
#include "pictures/set_codec.h"

namespace {

constexpr std::string_view HeaderExtraKey = "header-extra=";
constexpr std::string_view MagicKey = "magic=";
constexpr std::string_view TrailingKey = "trailing=";

ToolError LineError(std::string_view fileName, std::size_t line, const std::string& message) {
  return ToolError{std::string(fileName) + ":" + std::to_string(line) + ": " + message};
}

// A carriage return counts as blank because lines are cut at '\n' only: in a CRLF file it would
// otherwise stick to the last token, and "next=1" followed by it would fail as a number.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool NeedsQuotes(std::string_view file) {
  return file.empty() || std::any_of(file.begin(), file.end(), [](char c) {
           return Blank(c) || c == '#' || c == '"' || c == '\\';
         });
}

// The tokens of a line up to a '#' that starts one; a token in double quotes may hold blanks and
// '#', with '\' escaping the next character.
std::vector<std::string> Tokens(std::string_view line, std::string_view fileName,
                                std::size_t number) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (Blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string token;
    // Quotes count only at the start of a token: a"b is taken literally, and "" gives an empty
    // token rather than none.
    if (line[i] == '"') {
      for (++i;; ++i) {
        if (i == line.size()) throw LineError(fileName, number, "a quoted name is not closed");
        if (line[i] == '"') break;
        // The escaped character skips the test for the closing quote, so \" doesn't end the name.
        // A '\' that ends the line has nothing to escape and leads to the error for an unclosed
        // name on the next pass.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        token += line[i];
      }
      ++i;
      if (i < line.size() && !Blank(line[i])) {
        throw LineError(fileName, number, "a blank must follow a quoted name");
      }
    } else {
      while (i < line.size() && !Blank(line[i])) token += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// from_chars takes no sign or leading blank for an unsigned value and reports overflow, and the
// end test rejects trailing characters: with max 255, "255" passes while "256", "+1", "12x" and ""
// give nothing.
std::optional<unsigned> Decimal(std::string_view text, unsigned max) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() || value > max) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::array<std::uint8_t, 4>> HexBytes(std::string_view text) {
  std::array<std::uint8_t, 4> bytes{};
  if (text.size() != 8) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string_view pair = text.substr(i * 2, 2);
    const auto [end, error] = std::from_chars(pair.data(), pair.data() + 2, bytes[i], 16);
    if (error != std::errc{} || end != pair.data() + 2) return std::nullopt;
  }
  return bytes;
}

struct Attribute {
  std::string_view key;
  // No more than the picture's field of that name can hold, so the casts in SetAttribute lose
  // nothing.
  unsigned max;
};
constexpr std::array<Attribute, 5> Attributes = {
    {{"next", 255}, {"speed", 255}, {"extra", 255}, {"width", 65535}, {"height", 65535}}};

void SetAttribute(ManifestPicture& picture, std::string_view key, unsigned value) {
  if (key == "next") picture.next = static_cast<std::uint8_t>(value);
  if (key == "speed") picture.speed = static_cast<std::uint8_t>(value);
  if (key == "extra") picture.extra = static_cast<std::uint8_t>(value);
  if (key == "width") picture.width = static_cast<std::uint16_t>(value);
  if (key == "height") picture.height = static_cast<std::uint16_t>(value);
}

ManifestPicture ParsePicture(const std::vector<std::string>& tokens, std::size_t line,
                             std::string_view fileName) {
  ManifestPicture picture;
  picture.line = line;
  picture.file = tokens[0];
  const bool noPixels = picture.file == NoPixelsFile;
  std::vector<std::string_view> seen;
  for (std::size_t t = 1; t < tokens.size(); ++t) {
    const std::string_view token = tokens[t];
    const std::size_t equals = token.find('=');
    const std::string_view key = token.substr(0, equals);
    const auto attribute = std::find_if(Attributes.begin(), Attributes.end(),
                                        [&](const Attribute& a) { return a.key == key; });
    // Without '=', substr(0, npos) makes the whole token the key, so a bare "next" matches an
    // attribute and only the test of equals rejects it.
    if (equals == std::string_view::npos || attribute == Attributes.end()) {
      throw LineError(fileName, line,
                      "unknown setting \"" + std::string(token) +
                          "\" (expected next=, speed=, extra=, width=, height=)");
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
  const auto given = [&](std::string_view key) {
    return std::find(seen.begin(), seen.end(), key) != seen.end();
  };
  picture.sizeGiven = noPixels || given("width") || given("height");
  if (!noPixels && given("width") != given("height")) {
    throw LineError(fileName, line, "width= and height= go together");
  }
  // Runs after the settings are in, as the count needs both sides. A "-" with no size listed stays
  // 0 x 0 and passes; unlike a PNG's, its width may be given without its height, and the other
  // side is then 0.
  if (noPixels && QepPixelCount(picture.width, picture.height) != 0) {
    throw LineError(fileName, line, "a picture with pixels needs a PNG file, not \"-\"");
  }
  return picture;
}

// A set-wide line; false when the line lists a picture.
bool ParseSetLine(Manifest& manifest, const std::vector<std::string>& tokens, std::size_t line,
                  std::string_view fileName, std::vector<std::string_view>& seen) {
  const std::string_view first = tokens[0];
  std::string_view key;
  for (const std::string_view candidate : {HeaderExtraKey, MagicKey, TrailingKey}) {
    // None of the three keys starts another, so at most one matches. key views a constant, not the
    // token, which lets seen keep it after this line's tokens are gone.
    if (first.starts_with(candidate)) key = candidate;
  }
  if (key.empty()) return false;
  const std::string name(key.substr(0, key.size() - 1));
  const std::string_view value = first.substr(key.size());
  if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
    throw LineError(fileName, line, name + "= given twice");
  }
  seen.push_back(key);
  if (key == HeaderExtraKey) {
    const auto bytes = HexBytes(value);
    if (tokens.size() != 1 || !bytes) {
      throw LineError(fileName, line, "header-extra= needs exactly 8 hexadecimal digits");
    }
    manifest.headerExtra = *bytes;
  } else if (key == MagicKey) {
    if (tokens.size() != 1 || !IsQepMagic(value)) {
      throw LineError(fileName, line, "magic= needs QEPv4 or QEPv3");
    }
    manifest.magic = std::string(value);
  } else {
    // The file name may be quoted as a token of its own: trailing= "name with blanks".
    const std::string file = value.empty() && tokens.size() == 2 ? tokens[1] : std::string(value);
    // The number of tokens allowed depends on the form: trailing=a.bin must stand alone, while
    // trailing= takes one more token. trailing= by itself or followed by "" leaves file empty and
    // fails too.
    if (file.empty() || tokens.size() > (value.empty() ? 2u : 1u)) {
      throw LineError(fileName, line, "trailing= needs one file name");
    }
    manifest.trailingFile = file;
    manifest.trailingLine = line;
  }
  return true;
}

}  // namespace

std::string ManifestFileName(std::string_view file) {
  if (!NeedsQuotes(file)) return std::string(file);
  std::string quoted = "\"";
  for (const char c : file) {
    // Only these two are escaped, the ones Tokens would otherwise take for the closing quote or an
    // escape: a"b becomes "a\"b".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

Manifest ParseManifest(std::string_view text, std::string_view fileName) {
  Manifest manifest;
  // Shared by the lines of the whole file, so a set-wide key repeated further down is caught.
  std::vector<std::string_view> seen;
  std::size_t line = 0;
  while (!text.empty()) {
    ++line;
    // The last line may lack its line feed: find then gives npos, and the two min calls cut at the
    // end of the text and leave nothing to read.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::vector<std::string> tokens = Tokens(text.substr(0, end), fileName, line);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (tokens.empty() || ParseSetLine(manifest, tokens, line, fileName, seen)) continue;
    manifest.pictures.push_back(ParsePicture(tokens, line, fileName));
  }
  if (manifest.pictures.empty()) throw ToolError{std::string(fileName) + ": lists no pictures"};
  if (manifest.pictures.size() > 65535) {
    throw LineError(fileName, manifest.pictures[65535].line, "more than 65535 pictures");
  }
  // The editor plays such a link as the end of the chain, as it does for one in a set it loads.
  for (std::size_t p = 0; p < manifest.pictures.size(); ++p) {
    const ManifestPicture& picture = manifest.pictures[p];
    // Pictures are numbered from 0: in a set of 3, a next of 2 is fine and a next of 3 warns that
    // the last picture is 2.
    if (picture.next != 0 && picture.next >= manifest.pictures.size()) {
      manifest.warnings.push_back(std::string(fileName) + ":" + std::to_string(picture.line) +
                                  ": warning: picture " + std::to_string(p) + ": links to " +
                                  std::to_string(picture.next) + ", beyond the last picture " +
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
  if (manifest.magic != "QEPv4") text += "magic=" + manifest.magic + "\n";
  if (!manifest.trailingFile.empty()) {
    // The blank after '=' makes the name a token of its own, as Tokens honours quotes only where a
    // token starts; trailing="a b" would be split at the blank.
    text += "trailing= " + ManifestFileName(manifest.trailingFile) + "\n";
  }
  for (const ManifestPicture& picture : manifest.pictures) {
    text += ManifestFileName(picture.file);
    if (picture.sizeGiven || picture.file == NoPixelsFile) {
      text +=
          " width=" + std::to_string(picture.width) + " height=" + std::to_string(picture.height);
    }
    text += " next=" + std::to_string(picture.next) + " speed=" + std::to_string(picture.speed) +
            " extra=" + std::to_string(picture.extra) + "\n";
  }
  return text;
}
