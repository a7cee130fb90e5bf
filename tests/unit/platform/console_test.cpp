/*
 * Checks the conversion of code page 437 text to UTF-8, the stream each line goes to, and the
 * display mode after start-up. The conversion tests turn single codes back into characters with
 * DecodeOne, and the output tests compare captured streams. The start-up test installs a recording
 * host to see which mode sets are reported.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/host.h"
#include "platform/video.h"

namespace {

// Decodes one UTF-8 sequence of up to three bytes; returns 0 for anything malformed.
char32_t DecodeOne(const std::string& text) {
  // Plain char may be signed, and a negative value would fail the comparisons with 0x80 and 0xC2.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.size() == 1 && b(0) < 0x80) return b(0);
  // Lead bytes 0xC0 and 0xC1 would encode characters below 0x80 in two bytes, which UTF-8 forbids.
  // The bytes C3 87 give 3 << 6 | 7 = 0xC7, the character for code 0x80.
  if (text.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80 && b(0) >= 0xC2) {
    return static_cast<char32_t>((b(0) & 0x1F) << 6 | (b(1) & 0x3F));
  }
  if (text.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 &&
      (b(2) & 0xC0) == 0x80) {
    const auto c =
        static_cast<char32_t>((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
    // Below 0x800 two bytes are enough, so a three-byte form is malformed.
    return c >= 0x800 ? c : 0;
  }
  return 0;
}

TEST(Console, Cp437CodesBecomeTheirUnicodeCharacters) {
  const std::vector<std::pair<unsigned char, char32_t>> cases = {
      {0x01, U'☺'}, {0x1B, U'←'}, {0x20, U' '},  {0x41, U'A'},  {0x7E, U'~'}, {0x7F, U'⌂'},
      {0x80, U'Ç'}, {0x9F, U'ƒ'}, {0xA0, U'á'},  {0xB0, U'░'},  {0xB3, U'│'}, {0xC5, U'┼'},
      {0xDB, U'█'}, {0xE1, U'ß'}, {0xE6, U'µ'},  {0xF0, U'≡'},  {0xFA, U'·'}, {0xFE, U'■'},
      {0xFF, U'\u00A0'},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(DecodeOne(Cp437ToUtf8(std::string(1, static_cast<char>(code)))), expected)
        << "code " << int(code);
  }
}

// Code 0 is blank on the screen, like the space.
TEST(Console, EveryCodeHasItsOwnPrintableCharacter) {
  // A set drops duplicates, so 255 entries mean that no two codes share a character.
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t c = DecodeOne(Cp437ToUtf8(std::string(1, static_cast<char>(code))));
    EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "code " << code << " gives a control character";
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 255u);
}

TEST(Console, LinesGoToTheirStreamConverted) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ConsoleWriteLine("    \xFE usage", ConsoleStream::Output);
  ConsoleWriteLine("No pictures found.", ConsoleStream::Error);
  const std::string output = testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(output, "    \u25A0 usage\n");
  EXPECT_EQ(errors, "No pictures found.\n");
}

// The byte FE stands in both arguments: in the first it becomes a square, in the second it stays
// as it is, so a file name is printed with the bytes it was given.
TEST(Console, TheUsersBytesPassThroughWhileTheProgramsTextIsConverted) {
  testing::internal::CaptureStderr();
  // UTF-8 as the shell passed it, and a byte that is no UTF-8 at all.
  ConsoleWriteLine("\xFE ", "caf\xC3\xA9 \xFE.qep", ConsoleStream::Error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\u25A0 caf\xC3\xA9 \xFE.qep\n");
}

// Records the mode sets the BIOS reports.
class ModeSetRecorder final : public HostMachine {
public:
  void VideoModeChanged(std::uint8_t mode) override { modes.push_back(mode); }
  std::int64_t Now_us() override { return 0; }
  void WaitUntil(std::int64_t) override {}
  void RetraceStarted() override {}
  void MouseQueried() override {}
  void Delay(std::uint16_t) override {}
  std::vector<std::uint8_t> modes;
};

TEST(Console, StartUpLeavesOrPutsTheDisplayInTextMode) {
  const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> cases = {
      {TextMode3, {}}, {GraphicsMode13h, {TextMode3}}};
  for (const auto& [startMode, expectedModeSets] : cases) {
    ModeSetRecorder recorder;
    SetHost(&recorder);
    BiosSetVideoMode(startMode);
    // Setting the starting mode is reported as well, so it is cleared to leave what CrtInit does.
    recorder.modes.clear();
    CrtInit();
    // The recorder dies at the end of this round, so the host must not keep pointing to it.
    SetHost(nullptr);
    EXPECT_EQ(recorder.modes, expectedModeSets) << int(startMode);
    EXPECT_EQ(CurrentVideoMode(), TextMode3);
  }
}

}  // namespace
