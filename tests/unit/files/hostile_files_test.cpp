// Hostile files for every reader, and hostile names for the save: each ends with its message or
// run-time error, or loads and is then used the way the editor uses it. A sanitizer build of this
// table shows that none of them reads or writes outside memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver/start_up.h"
#include "font/bitmap_font.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"
#include "platform/video.h"
#include "pointing/mouse.h"
#include "pointing/pointer.h"
#include "screen/image_blocks.h"
#include "screen/palette.h"
#include "support/program_exit.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// How a reader meets a file: the program ends (with a run-time error, or a halt with a message),
// or the reader returns.
struct Ending {
  // Zero stands for a reader that returned.
  int status = 0;
  std::uint16_t runtimeErrorCode = 0;
  std::string message;  // on standard error
};
const Ending Loads{};
// A run-time error ends the program with its code as the exit status, so 100 gives status 100,
// code 100 and no message.
Ending RuntimeError(std::uint16_t code) { return {code, code, ""}; }
// A halt with a message leaves the error code at 0. The text is compared whole, with its line end.
const Ending WrongMagic{1, 0, "Not a valid QEP file, or wrong version.\n"};

// A case has either bytes or a file name; an empty name makes Check write the bytes to a file,
// even when there are none.
struct HostileCase {
  std::string name;
  Bytes bytes;           // written to the file, unless a name is given
  std::string fileName;  // a folder or a device
  Ending ending;
};

// Runs tables of cases against one reader at a time. The readers keep their results in global
// state, so that state is reset around each test and again before each case.
class HostileFilesTest : public ::testing::Test {
protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void ResetAll() {
    ResetPictureSet();
    ResetSequencer();
    ResetStartUp();
    ResetPointer();
    ResetMouseInterface();
    ResetVideo();
    // A whole new font also drops the spacing that an earlier case set.
    GuiFont = BitmapFont{};
  }

  // Runs read on each case's file; afterUse runs when it returned, with the case's bytes.
  void Check(const std::vector<HostileCase>& cases, const std::function<void(const std::string&)>& read,
             const std::function<void(const HostileCase&)>& afterUse) {
    for (const HostileCase& c : cases) {
      SCOPED_TRACE(c.name);
      // A reader that ended by an exception may have left its state half loaded.
      ResetAll();
      std::string name = c.fileName;
      if (name.empty()) {
        name = folder / "file";
        // The cases share one file, which is truncated on each write.
        WriteBytes(name, c.bytes);
      }
      Ending ending;
      testing::internal::CaptureStderr();
      try {
        read(name);
      } catch (const ProgramExit& exit) {
        ending = {exit.status, exit.runtimeErrorCode, ""};
      }
      // Collected outside the try, so the capture ends on both paths; a second capture could not
      // start while this one ran.
      ending.message = testing::internal::GetCapturedStderr();
      EXPECT_EQ(ending.status, c.ending.status);
      EXPECT_EQ(ending.runtimeErrorCode, c.ending.runtimeErrorCode);
      EXPECT_EQ(ending.message, c.ending.message);
      // The use needs what the reader loaded, so it runs only if the reader returned and was
      // expected to.
      if (ending.status == 0 && c.ending.status == 0) afterUse(c);
    }
  }

  TempFolder folder;
  // Stays installed during the use as well: an exit there is thrown out of Check and fails the
  // test.
  CatchProgramExit catchExit;
};

// The names every reader is given besides its files.
std::vector<HostileCase> HostileNames(const TempFolder& folder, Ending nullDevice,
                                      Ending zeroDevice) {
  // The null device reads as an empty file and the zero device as endless zeros. How they end
  // depends on the reader, so the caller gives both endings.
  std::filesystem::create_directory(folder.path() / "a folder");
  return {{"a folder", {}, folder / "a folder", RuntimeError(5)},
          {"missing", {}, folder / "missing", RuntimeError(2)},
          {"in a missing folder", {}, folder / "missing/file", RuntimeError(3)},
          {"/dev/null", {}, "/dev/null", nullDevice},
          {"/dev/zero", {}, "/dev/zero", zeroDevice}};
}

// As many pixels as the wrapped 16-bit count asks for, so the record is complete even when its
// sides are huge.
QepRecord FullRecord(std::uint16_t width, std::uint16_t height) {
  return PatternRecord(width, height, 3);
}

std::vector<HostileCase> PictureSetCases(const TempFolder& folder) {
  std::vector<HostileCase> cases = HostileNames(folder, RuntimeError(100), WrongMagic);
  QepFile two;
  two.records = {FullRecord(3, 2), FullRecord(2, 2)};
  const Bytes whole = QepBytes(two);
  // The two records make 11 + 13 + 11 = 35 bytes, so the cuts run from 0 to 34 and fall in every
  // part of the file. A cut within the magic counts as a short read, not as a wrong magic.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    cases.push_back({"cut to " + std::to_string(length) + " bytes",
                     Bytes(whole.begin(), whole.begin() + static_cast<long>(length)), "",
                     RuntimeError(100)});
  }
  Bytes countTooLarge = whole;
  // Bytes 5 and 6 hold the count, after the five of the magic.
  countTooLarge[5] = countTooLarge[6] = 0xFF;
  cases.push_back({"count 65535 with two records", countTooLarge, "", RuntimeError(100)});
  QepFile many;
  many.records.assign(600, QepRecord{});
  cases.push_back({"600 pictures, beyond the 501 of the original tables", QepBytes(many), "", Loads});
  many.records.assign(65535, QepRecord{});
  cases.push_back({"65535 empty pictures", QepBytes(many), "", Loads});
  // The pixel counts wrap at 65,536: 256 x 256 leaves 0, 255 x 256 is 65,280 and 65535 x 65535
  // leaves 1.
  for (const std::uint16_t width : std::initializer_list<std::uint16_t>{0, 255, 256, 65535}) {
    for (const std::uint16_t height : std::initializer_list<std::uint16_t>{0, 255, 256, 65535}) {
      const std::string size = std::to_string(width) + " x " + std::to_string(height);
      QepFile one;
      one.records = {FullRecord(width, height)};
      Bytes bytes = QepBytes(one);
      cases.push_back({size, bytes, "", Loads});
      // Where the count is 0 there is no pixel to take away, and a shorter file would cut the
      // record's header.
      if (!one.records[0].pixels.empty()) {
        bytes.pop_back();
        cases.push_back({size + ", one pixel short", bytes, "", RuntimeError(100)});
      }
    }
  }
  return cases;
}

TEST_F(HostileFilesTest, PictureSets) {
  Check(
      PictureSetCases(folder),
      [](const std::string& name) {
        PictureSetName = name;
        ReadPictureSet();
      },
      [this](const HostileCase& c) {
        // The loop below indexes by PictureCount, so a mismatch has to stop this case here.
        ASSERT_EQ(PictureTable.size(), PictureCount);
        // Every picture on the stage, as the main loop draws the one it shows.
        for (std::uint16_t p = 0; p < PictureCount; ++p) {
          SelectedPicture = p;
          SelectPicture();
          AnimationTick();
          ChooseFrame();
          const FramePlacement at = FrameTopLeft(FrameBlock);
          DrawPixelBlock(at.x, at.y, FrameBlock.block);
        }
        PictureSetName = folder / "saved";
        SavePictureSet();
        // Drawing must not have changed the set: saved again, it has to equal the file byte for
        // byte.
        EXPECT_EQ(ReadBytes(PictureSetName), c.bytes);
      });
}

std::vector<HostileCase> FontCases(const TempFolder& folder) {
  std::vector<HostileCase> cases = HostileNames(folder, RuntimeError(100), Loads);
  // The header has four bytes, so 0 to 3 of them are a short read, while a file that ends anywhere
  // after them loads.
  for (std::size_t length = 0; length < 4; ++length) {
    cases.push_back({std::to_string(length) + " bytes", Bytes(length, 8), "", RuntimeError(100)});
  }
  cases.push_back({"4 bytes: no glyphs", {32, 0, 8, 0}, "", Loads});
  // Glyph 0 whole, glyph 1 cut off in its rows or before its width byte.
  cases.push_back({"fixed width, a glyph and a half", {0, 0, 8, 6, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3}, "", Loads});
  // The third byte gives two rows, and the zero after it means that each glyph carries its own
  // width. Glyph 0 is 1, 1, 5; glyph 1 stops after its rows.
  cases.push_back({"proportional, second width byte missing", {0, 0, 2, 0, 1, 1, 5, 1, 1}, "", Loads});
  cases.push_back({"255 rows, 255 pixels wide", [] {
                     Bytes bytes{0, 0, 255, 0};
                     for (int g = 0; g < 3; ++g) {
                       // 255 rows and a width byte make 256 bytes a glyph, 768 for the three.
                       bytes.insert(bytes.end(), 255, 0xFF);
                       bytes.push_back(255);
                     }
                     return bytes;
                   }(),
                   "", Loads});
  return cases;
}

TEST_F(HostileFilesTest, Fonts) {
  Check(
      FontCases(folder), [](const std::string& name) { GuiFont.Create(name); },
      [](const HostileCase& c) {
        // The devices have no case bytes and count as 0 here; the test for less than 4 also keeps
        // the unsigned subtraction from wrapping.
        const std::size_t glyphBytes = c.bytes.size() < 4 ? 0 : c.bytes.size() - 4;
        EXPECT_EQ(GuiFont.glyphDataSize, glyphBytes);
        GuiFont.spacing = 1;
        // Built by length, since the text includes code 0.
        std::string everyCode(256, '\0');
        for (std::size_t code = 0; code < 256; ++code) everyCode[code] = static_cast<char>(code);
        // The top left corner, a place near the bottom right where text runs off the 320 x 200
        // screen, both 16-bit extremes, and a start far to the left.
        for (const auto& [x, y] : {std::pair<std::int16_t, std::int16_t>{0, 0}, {315, 195},
                                   {-32768, -32768}, {32767, 32767}, {-300, 199}}) {
          GuiFont.DrawText(x, y, everyCode, 15, 0);
          GuiFont.DrawText(x, y, everyCode, 15, 15);
        }
        // Without glyphs the spacing of 1 must not add up to a width either.
        if (glyphBytes == 0) {
          EXPECT_EQ(GuiFont.TextWidth(everyCode), 0);
        }
        GuiFont.Destroy();
      });
}

// The pixel count is given apart from the sides, so a file can declare more than it holds. The
// resize keeps the four header bytes and fills the rest with 9.
Bytes PointerFile(std::uint16_t width, std::uint16_t height, std::size_t pixels) {
  Bytes bytes{static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
              static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
  bytes.resize(4 + pixels, 9);
  return bytes;
}

std::vector<HostileCase> PointerCases(const TempFolder& folder) {
  std::vector<HostileCase> cases = HostileNames(folder, RuntimeError(100), Loads);
  // The last case declares a huge size and holds no pixels, yet expects 203 and not 100: the size
  // has to be refused before the pixels are read. 254 x 254 is the largest square that loads. The
  // zero device reads as a 0 x 0 pointer.
  cases.insert(cases.end(),
               {{"0 bytes", {}, "", RuntimeError(100)},
                {"3 bytes", {2, 0, 2}, "", RuntimeError(100)},
                {"0 x 0", PointerFile(0, 0, 0), "", Loads},
                {"2 x 2, a pixel short", PointerFile(2, 2, 3), "", RuntimeError(100)},
                {"254 x 254", PointerFile(254, 254, 254 * 254), "", Loads},
                {"255 x 255: its saved area passes 65,535 bytes", PointerFile(255, 255, 255 * 255),
                 "", RuntimeError(203)},
                {"32767 x 1", PointerFile(32767, 1, 32767), "", RuntimeError(203)},
                {"1 x 32767", PointerFile(1, 32767, 32767), "", RuntimeError(203)},
                {"65535 x 65535", PointerFile(65535, 65535, 0), "", RuntimeError(203)}});
  return cases;
}

TEST_F(HostileFilesTest, Pointers) {
  Check(
      PointerCases(folder), [](const std::string& name) { LoadPointer(name); },
      [](const HostileCase&) {
        for (std::size_t i = 0; i < VideoMemory().size(); ++i) {
          // The values run from 2 to 254 and repeat every 253 pixels, out of step with the 320 of
          // a row, so pixels put back in the wrong row would show.
          VideoMemory()[i] = static_cast<std::uint8_t>(i % 253 + 2);
        }
        const DisplayMemory before = VideoMemory();
        // The four corners, where the pointer is clipped, and a position far outside the screen.
        for (const auto& [x, y] : {std::pair<std::int16_t, std::int16_t>{0, 0}, {319, 0}, {0, 199},
                                   {319, 199}, {32767, -32768}}) {
          Mouse.x = x;
          Mouse.y = y;
          DrawPointer();
          // Erasing puts back what drawing covered, so the pair must leave the whole screen as it
          // was.
          ErasePointer();
          EXPECT_EQ(VideoMemory(), before) << "at " << x << ", " << y;
        }
      });
}

std::vector<HostileCase> PaletteCases(const TempFolder& folder) {
  std::vector<HostileCase> cases = HostileNames(folder, RuntimeError(100), Loads);
  // A palette is 256 colors of three bytes, 768 in all. One byte less is a short read, and bytes
  // beyond them are left unread.
  cases.insert(cases.end(), {{"0 bytes", {}, "", RuntimeError(100)},
                             {"767 bytes", Bytes(767, 5), "", RuntimeError(100)},
                             {"768 bytes", Bytes(768, 70), "", Loads},
                             {"1000 bytes", Bytes(1000, 255), "", Loads}});
  return cases;
}

TEST_F(HostileFilesTest, Palettes) {
  Check(
      PaletteCases(folder), [](const std::string& name) { LoadPaletteFile(name, CurrentPalette); },
      [](const HostileCase& c) {
        // The bytes load unchanged, even 70 and 255. The one device that gets here is the zero
        // device, which gives 768 zeros.
        const Bytes expected = c.fileName.empty() ? Bytes(c.bytes.begin(), c.bytes.begin() + 768)
                                                  : Bytes(768, 0);
        EXPECT_EQ(Bytes(CurrentPalette.begin(), CurrentPalette.end()), expected);
        // In each of these cases all 256 colors are the same, so this settles the tie: the result
        // must be an index below 255.
        EXPECT_LT(NearestColor(63, 63, 63, CurrentPalette), 255);
      });
}

TEST_F(HostileFilesTest, SaveTargets) {
  std::filesystem::create_directory(folder.path() / "a folder");
  // Each case has a name, so Check writes no file for it. The full device opens but fails on
  // writing, hence 101 and not an error from opening.
  const std::vector<HostileCase> cases = {
      {"a folder", {}, folder / "a folder", RuntimeError(5)},
      {"in a missing folder", {}, folder / "missing/set.qep", RuntimeError(3)},
      {"a full device", {}, "/dev/full", RuntimeError(101)},
      {"the null device", {}, "/dev/null", Loads},
  };
  Check(
      cases,
      [this](const std::string& name) {
        QepFile one;
        one.records = {FullRecord(4, 4)};
        // The assignment sets the name and also passes it on. A good set is loaded first, so the
        // ending comes from the save alone.
        WriteBytes(PictureSetName = folder / "source.qep", QepBytes(one));
        ReadPictureSet();
        PictureSetName = name;
        SavePictureSet();
      },
      [](const HostileCase&) {});
}

}  // namespace
