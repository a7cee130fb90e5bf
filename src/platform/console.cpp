/*
 * Converts code page 437 text to UTF-8 and writes it as lines to standard output or standard
 * error. A table built at compile time holds the UTF-8 bytes of each of the 256 codes. Both forms
 * of ConsoleWriteLine and the host errors go through one function, which adds the line to the
 * shared transcript and then writes it.
 */
#include "console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "video.h"

namespace {

// The glyphs of code page 437 that are not ASCII: codes 0x00..0x1F, 0x7F and 0x80..0xFF.
constexpr char16_t LowGlyphs[] = u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char16_t DeleteGlyph = u'⌂';
constexpr char16_t HighGlyphs[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// The extra 1 is the terminating zero. A glyph lost or added in a literal would shift those after
// it, and this stops the build.
static_assert(std::size(LowGlyphs) == 32 + 1 && std::size(HighGlyphs) == 128 + 1);

constexpr char16_t CodePoint(std::uint8_t code) {
  if (code < 0x20) return LowGlyphs[code];
  if (code == 0x7F) return DeleteGlyph;
  if (code >= 0x80) return HighGlyphs[code - 0x80];
  return code;
}

struct Utf8 {
  std::array<char, 3> bytes{};
  std::uint8_t length = 0;
};

// Three bytes are enough for the glyphs above: é, U+00E9, becomes C3 A9, and ⌂, U+2302, becomes E2
// 8C 82.
constexpr Utf8 EncodeUtf8(char16_t c) {
  Utf8 out;
  if (c < 0x80) {
    out.bytes[0] = static_cast<char>(c);
    out.length = 1;
  } else if (c < 0x800) {
    out.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    out.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    out.length = 2;
  } else {
    out.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    out.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    out.length = 3;
  }
  return out;
}

constexpr std::array<Utf8, 256> Cp437Table = [] {
  std::array<Utf8, 256> table{};
  for (std::size_t code = 0; code < 256; ++code) {
    table[code] = EncodeUtf8(CodePoint(static_cast<std::uint8_t>(code)));
  }
  return table;
}();

std::array<char, 4096> transcript;
std::size_t transcriptLength = 0;

int Descriptor(ConsoleStream stream) {
  return stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

constexpr bool IsTextMode(std::uint8_t mode) { return mode <= 0x03 || mode == 0x07; }

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437Text) {
  std::string text;
  text.reserve(cp437Text.size());
  for (const char c : cp437Text) {
    // The cast matters where char is signed: without it codes from 0x80 up would index outside the
    // table.
    const Utf8& glyph = Cp437Table[static_cast<std::uint8_t>(c)];
    text.append(glyph.bytes.data(), glyph.length);
  }
  return text;
}

void ConsoleWriteLine(std::string_view cp437Text, ConsoleStream stream) {
  ConsoleWriteLine(cp437Text, {}, stream);
}

void ConsoleWriteLine(std::string_view cp437Text, std::string_view userBytes,
                      ConsoleStream stream) {
  std::string line = Cp437ToUtf8(cp437Text);
  line.append(userBytes);
  line += '\n';
  // Recorded before the write, so the transcript has the line even when the console refuses it.
  AddToConsoleTranscript(line);
  const int fd = Descriptor(stream);
  std::string_view rest = line;
  // A console that takes no more text is not the program's failure.
  while (!rest.empty()) {
    // A write may take only part of the line; the loop sends the rest, and a call interrupted by a
    // signal is repeated.
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool ConsoleIsTerminal(ConsoleStream stream) { return ::isatty(Descriptor(stream)) == 1; }

void ConsoleWriteHostError(std::string_view utf8Text) {
  ConsoleWriteLine({}, utf8Text, ConsoleStream::Error);
}

std::string_view ConsoleTranscript() { return {transcript.data(), transcriptLength}; }

void AddToConsoleTranscript(std::string_view utf8Text) {
  // With 96 bytes of room a text of 100 keeps its first 96; once the buffer is full, later text is
  // dropped without an error.
  const std::size_t room = transcript.size() - transcriptLength;
  const std::size_t length = std::min(room, utf8Text.size());
  std::copy_n(utf8Text.data(), length, transcript.data() + transcriptLength);
  transcriptLength += length;
}

void ClearConsoleTranscript() { transcriptLength = 0; }

void CrtInit() {
  if (!IsTextMode(CurrentVideoMode())) BiosSetVideoMode(TextMode3);
}
