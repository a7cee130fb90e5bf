// The editor end to end: qepedit-headless on a generated set, driven by mouse scripts, judged by
// the file it saves, its shots, its output and its exit status.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "font/bitmap_font.h"
#include "headless_run.h"
#include "platform/file_lock.h"
#include "platform/ports.h"
#include "support/qep_bytes.h"
#include "support/small_file_system.h"
#include "support/temp_folder.h"
#include "widgets/bevels.h"

namespace fs = std::filesystem;

namespace {

constexpr int PassLimitStatus = 124;
constexpr const char* Banner = "QEP Editor V0.3b\n";

enum Button { Quit, Previous, Next, Save, SpeedDown, SpeedUp, LinkDown, LinkUp };

struct ButtonPlace {
  const char* caption;
  int left, top;
};
constexpr std::array<ButtonPlace, 8> Layout = {{{"QUIT", 10, 183},
                                                {"<", 60, 183},
                                                {">", 110, 183},
                                                {"SAVE", 130, 183},
                                                {"-", 270, 65},
                                                {"+", 286, 65},
                                                {"-", 270, 125},
                                                {"+", 286, 125}}};

struct Point {
  int x, y;
};

// A button's size follows from the interface font, measured the way the program measures it.
Point Centre(Button button) {
  static const bool loaded = [] {
    GuiFont.Create((fs::path(QEP_HEADLESS).parent_path() / "gui.fnt").string());
    GuiFont.spacing = 1;
    return true;
  }();
  (void)loaded;
  const ButtonPlace& place = Layout[button];
  return {place.left + (GuiFont.TextWidth(place.caption) + 8) / 2,
          place.top + (GuiFont.glyphHeight + 6) / 2};
}

// Places off every control: the stage, the window's face, a label.
constexpr Point OnStage{200, 170};
constexpr Point OnFace{310, 150};
constexpr Point OnLabel{267, 42};

// Mouse script lines. Each step moves to a point, stays there and takes 300 ms more than the stay;
// a click presses 40 ms after the move, for 40 ms or the given hold.
class Script {
public:
  Script& Visit(Point p, int stay_ms = 40) {
    MoveTo(p);
    time_ms_ += 300 + stay_ms;
    return *this;
  }
  Script& MoveTo(Point p) {
    text_ += std::to_string(time_ms_) + " move " + std::to_string(p.x) + " " + std::to_string(p.y) +
             "\n";
    return *this;
  }
  Script& ClickAt(Point p) { return HoldAt(p, 40); }
  Script& Click(Button button) { return ClickAt(Centre(button)); }
  Script& HoldAt(Point p, int hold_ms) {
    MoveTo(p);
    text_ += std::to_string(time_ms_ + 40) + " down\n";
    text_ += std::to_string(time_ms_ + 40 + hold_ms) + " up\n";
    time_ms_ += 300 + hold_ms;
    return *this;
  }
  // The button's key, 40 ms after moving over the button as Click does, without pressing it.
  Script& Key(Button button) {
    MoveTo(Centre(button));
    text_ += std::to_string(time_ms_ + 40) + " key " + KeyNames[button] + "\n";
    time_ms_ += 340;
    return *this;
  }
  Script& Press(Button button, bool byKey) { return byKey ? Key(button) : Click(button); }
  const std::string& text() const { return text_; }

  static constexpr std::array<const char*, 8> KeyNames = {
      "Ctrl+Q", "Left", "Right", "Ctrl+S", "Down", "Up", "PageDown", "PageUp"};

private:
  std::string text_;
  int time_ms_ = 0;
};

// Pictures of one colour each, linked 0 -> 1 -> 2 -> end, and 3 to itself.
QepRecord Picture(std::uint16_t width, std::uint16_t height, std::uint8_t next, std::uint8_t speed,
                  std::uint8_t extra, std::uint8_t colour) {
  return {width, height, next, speed, extra, std::vector<std::uint8_t>(width * height, colour)};
}
const QepFile TestSet = {"QEPv4",
                         {0x11, 0x22, 0x33, 0x44},
                         {Picture(20, 10, 1, 2, 0xA5, 40), Picture(30, 20, 2, 0, 0x00, 41),
                          Picture(10, 10, 0, 255, 0x7E, 42), Picture(5, 5, 3, 1, 0x01, 43)},
                         {}};

std::size_t RecordOffset(std::size_t picture) {
  std::size_t offset = 11;
  for (std::size_t p = 0; p < picture; ++p) offset += 7 + TestSet.records[p].pixels.size();
  return offset;
}

class EditorRun : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(QEP_HEADLESS).parent_path() / "gui.fnt"))
        << "the support files are not beside the program";
    original = QepBytes(TestSet);
    WriteBytes(SetFile(), original);
  }
  std::string SetFile() const { return scratch / "set.qep"; }

  ProcessResult Run(const Script& script, std::vector<std::string> options,
                    std::vector<std::string> parameters = {"set.qep"},
                    const std::string& shellPrefix = "") {
    std::ofstream(scratch / "mouse.txt") << script.text();
    std::vector<std::string> args = {"--script", "mouse.txt"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    args.insert(args.end(), parameters.begin(), parameters.end());
    return RunHeadless(scratch.path(), args, shellPrefix);
  }
  ProcessResult Run(const Script& script) { return Run(script, {"--max-passes", "5000"}); }

  static std::string ShotOption(int pass, const std::string& name) {
    return std::to_string(pass) + ":" + name;
  }
  Shot TakeShot(const std::string& name) const { return ReadShot(scratch / name); }

  TempFolder scratch;
  std::vector<std::uint8_t> original;
};

void ExpectQuitNormally(const ProcessResult& run) {
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind(Banner, 0), 0u) << run.out;
}

enum class Field { Next = 4, Speed = 5 };
struct ByteChange {
  std::size_t picture;
  Field field;
  std::uint8_t value;
};
struct EditCase {
  const char* name;
  std::vector<Button> clicks;
  std::vector<ByteChange> changes;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditAndSave : public EditorRun, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditAndSave, ChangesOnlyTheEditedBytes) {
  std::vector<std::uint8_t> expected = original;
  for (const ByteChange& change : GetParam().changes) {
    expected[RecordOffset(change.picture) + static_cast<std::size_t>(change.field)] = change.value;
  }
  // By clicks, then by each button's key.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "keys" : "clicks");
    WriteBytes(SetFile(), original);
    Script script;
    script.MoveTo(OnStage);
    for (Button button : GetParam().clicks) script.Press(button, byKey);
    script.Press(Save, byKey).Press(Quit, byKey);
    ExpectQuitNormally(Run(script));
    EXPECT_EQ(ReadBytes(SetFile()), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachButton, EditAndSave,
    ::testing::Values(
        EditCase{"SpeedUp", {SpeedUp}, {{0, Field::Speed, 3}}},
        EditCase{"SpeedDown", {SpeedDown}, {{0, Field::Speed, 1}}},
        EditCase{"LinkUp", {LinkUp}, {{0, Field::Next, 2}}},
        EditCase{"LinkDown", {LinkDown}, {{0, Field::Next, 0}}},
        EditCase{"NextSelectsTheFollowingPicture", {Next, SpeedUp}, {{1, Field::Speed, 1}}},
        EditCase{
            "PreviousGoesBack", {Next, Previous, SpeedDown, SpeedDown}, {{0, Field::Speed, 0}}},
        EditCase{"PreviousStopsAtTheFirst", {Previous, LinkUp}, {{0, Field::Next, 2}}},
        EditCase{"NextStopsAtTheLast", {Next, Next, Next, Next, LinkDown}, {{3, Field::Next, 2}}},
        EditCase{"SeveralEditsOnTwoPictures",
                 {SpeedUp, SpeedUp, LinkDown, Next, Next, SpeedDown},
                 {{0, Field::Speed, 4}, {0, Field::Next, 0}, {2, Field::Speed, 254}}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(EditorRun, SaveWithoutAnEditRewritesTheFileAsVersion4) {
  QepFile version3 = TestSet;
  version3.magic = "QEPv3";
  WriteBytes(SetFile(), QepBytes(version3));
  ExpectQuitNormally(Run(Script().MoveTo(OnStage).Click(Save).Click(Quit)));
  EXPECT_EQ(ReadBytes(SetFile()), original);
}

TEST_F(EditorRun, QuitWithoutSaveLeavesTheFileUntouched) {
  ExpectQuitNormally(Run(Script().MoveTo(OnStage).Click(SpeedUp).Click(LinkUp).Click(Quit)));
  EXPECT_EQ(ReadBytes(SetFile()), original);
}

// Pixels of the title bar's interior that are not the bar's colour: the title's glyphs.
int TitleInk(const Shot& shot) {
  const std::uint8_t bar = shot.at(3, 6);
  int ink = 0;
  for (int y = 2; y <= 11; ++y) {
    for (int x = 3; x <= 316; ++x) ink += shot.at(x, y) != bar;
  }
  return ink;
}

TEST_F(EditorRun, TitleMarksAnEditUntilSave) {
  // Speed pressed in pass 4, SAVE in pass 22, QUIT in pass 40.
  const Script script = Script().MoveTo(OnStage).Click(SpeedUp).Click(Save).Click(Quit);
  ExpectQuitNormally(
      Run(script, {"--max-passes", "5000", "--shot", ShotOption(3, "start.png"), "--shot",
                   ShotOption(15, "edited.png"), "--shot", ShotOption(30, "saved.png")}));
  const Shot start = TakeShot("start.png"), edited = TakeShot("edited.png"),
             saved = TakeShot("saved.png");
  ASSERT_FALSE(start.pixels.empty() || edited.pixels.empty() || saved.pixels.empty());
  EXPECT_GT(TitleInk(start), 0);
  EXPECT_GT(TitleInk(edited), TitleInk(start)) << "no star after the edit";
  EXPECT_EQ(TitleInk(saved), TitleInk(start)) << "the star must go after SAVE";
}

TEST_F(EditorRun, HoldingTheButtonDownStopsEveryPass) {
  // Held from 0.04 s to 3.04 s, QUIT clicked 0.3 s later. Passes running on through the hold would
  // reach QUIT only after more than 200 passes.
  const Script script = Script().HoldAt(OnStage, 3000).Click(Quit);
  ExpectQuitNormally(Run(script, {"--max-passes", "100"}));

  const ProcessResult unheld =
      Run(Script().Visit(OnStage, 3000).Click(Quit), {"--max-passes", "100"});
  EXPECT_EQ(unheld.status, PassLimitStatus) << unheld.err;
}

TEST_F(EditorRun, ClickOutsideEveryButtonChangesNothing) {
  // The same path with and without the clicks; the shot is taken while the pointer rests on the
  // face, after the clicks in both runs.
  Script clicks, moves;
  for (Point p : {OnStage, OnLabel, OnFace}) {
    clicks.ClickAt(p);
    moves.Visit(p);
  }
  const auto shotAfter = [&](const Script& script) {
    Script withSave = script;
    withSave.Visit(OnFace, 1000).Click(Save).Click(Quit);
    EXPECT_EQ(Run(withSave, {"--max-passes", "5000", "--shot", ShotOption(80, "after.png")}).status,
              0);
    return TakeShot("after.png");
  };
  const Shot clicked = shotAfter(clicks);
  EXPECT_EQ(ReadBytes(SetFile()), original);
  ASSERT_FALSE(clicked.pixels.empty());
  EXPECT_EQ(clicked.pixels, shotAfter(moves).pixels);
}

// A key shows its button pressed as a click does and the passes go on alike: with the pointer on
// the same path, every pass of the two runs looks the same (the shot comes as a pass's drawing
// ends, so it shows the button raised again; the pass after a press shows what the press did).
TEST_F(EditorRun, KeysActAsClicksPassForPass) {
  const std::vector<Button> presses = {SpeedUp, LinkDown, Next, SpeedDown, Previous, Save, Quit};
  const std::vector<int> passes = {3, 4, 5, 25, 26, 45, 70, 95, 100};
  const auto shots = [&](bool byKey) {
    WriteBytes(SetFile(), original);
    Script script;
    script.MoveTo(OnStage);
    for (Button button : presses) script.Press(button, byKey);
    std::vector<std::string> options = {"--max-passes", "5000"};
    for (int pass : passes) {
      options.insert(options.end(), {"--shot", ShotOption(pass, std::to_string(pass) + ".png")});
    }
    ExpectQuitNormally(Run(script, options));
    std::vector<Shot> taken;
    for (int pass : passes) taken.push_back(TakeShot(std::to_string(pass) + ".png"));
    return taken;
  };
  const std::vector<Shot> clicked = shots(false), keyed = shots(true);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    SCOPED_TRACE(passes[i]);
    ASSERT_FALSE(clicked[i].pixels.empty());
    EXPECT_EQ(keyed[i].pixels, clicked[i].pixels);
  }
  EXPECT_NE(clicked.front().pixels, clicked.back().pixels);
}

// Only the speed key acts between the others; had one of them quit, nothing would be saved.
TEST_F(EditorRun, KeysThatStandForNoButtonDoNothing) {
  std::string text;
  int time_ms = 100;
  for (const char* name : {"Escape", "Return", "Tab", "Space", "Ctrl+A", "Ctrl+W"}) {
    text += std::to_string(time_ms) + " key " + name + "\n";
    time_ms += 100;
  }
  std::ofstream(scratch / "keys.txt")
      << text << "1000 key Up\n2000 key Ctrl+S\n2400 key Ctrl+Q\n";
  const ProcessResult run = RunHeadless(
      scratch.path(), {"--script", "keys.txt", "--max-passes", "5000", "--", "set.qep"});
  ExpectQuitNormally(run);
  std::vector<std::uint8_t> expected = original;
  expected[RecordOffset(0) + static_cast<std::size_t>(Field::Speed)] = 3;
  EXPECT_EQ(ReadBytes(SetFile()), expected);
}

struct ColourRun {
  const char* name;
  bool withPaletteFile;
  std::array<std::uint8_t, 8> slots;  // the interface colours the screen must show
};

TEST_F(EditorRun, InterfaceColoursFollowThePalette) {
  // Each interface colour exactly once, at entries 200..207; all else, entry 15 included, far off.
  std::vector<std::uint8_t> palette;
  for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {63, 0, 63});
  const std::array<std::array<std::uint8_t, 3>, 8> targets = {{{0, 0, 0},
                                                               {18, 18, 18},
                                                               {38, 38, 38},
                                                               {25, 25, 25},
                                                               {31, 31, 31},
                                                               {0, 27, 45},
                                                               {63, 63, 63},
                                                               {0, 0, 31}}};
  for (std::size_t slot = 0; slot < 8; ++slot) {
    std::copy(targets[slot].begin(), targets[slot].end(), palette.data() + (200 + slot) * 3);
  }
  WriteBytes(scratch / "colours.pal", palette);
  const auto widen = WidenDacComponent;

  for (const ColourRun& c :
       {ColourRun{"built-in table", false, {0, 21, 26, 23, 25, 3, 15, 104}},
        ColourRun{"palette file", true, {200, 201, 202, 203, 204, 205, 206, 207}}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> parameters = {"set.qep"};
    if (c.withPaletteFile) parameters.push_back("colours.pal");
    Run(Script().MoveTo(OnStage), {"--max-passes", "3", "--shot", ShotOption(3, "colours.png")},
        parameters);
    const Shot shot = TakeShot("colours.png");
    ASSERT_EQ(shot.palette.size(), 256u);
    EXPECT_EQ(shot.palette[15], (std::array<std::uint8_t, 3>{255, 255, 255}));
    if (c.withPaletteFile) {
      for (std::size_t i = 0; i < 256; ++i) {
        if (i == 15) continue;
        const std::array<std::uint8_t, 3> expected = {
            widen(palette[i * 3]), widen(palette[i * 3 + 1]), widen(palette[i * 3 + 2])};
        ASSERT_EQ(shot.palette[i], expected) << "entry " << i;
      }
    } else {
      // The mode set's palette stays in the display; it has black where the built-in table does
      // not.
      EXPECT_EQ(shot.palette[248], (std::array<std::uint8_t, 3>{0, 0, 0}));
    }
    const struct {
      int x, y;
      GuiSlot slot;
    } places[] = {{250, 20, GuiInk},     {10, 183, GuiOutline}, {0, 0, GuiHighlight},
                  {319, 199, GuiShadow}, {310, 150, GuiFace},   {300, 6, GuiTitleBar}};
    for (const auto& p : places) {
      EXPECT_EQ(shot.at(p.x, p.y), c.slots[p.slot]) << "pixel (" << p.x << ", " << p.y << ")";
    }
    int titleInk = 0;
    for (int y = 2; y <= 11; ++y) {
      for (int x = 3; x <= 316; ++x) {
        if (shot.at(x, y) == c.slots[GuiTitleBar]) continue;
        ++titleInk;
        ASSERT_EQ(shot.at(x, y), c.slots[GuiTitleText]) << "title pixel (" << x << ", " << y << ")";
      }
    }
    EXPECT_GT(titleInk, 0);
  }
}

// The first editor holds the set from its console phase on: a second one on the same set stops
// before its window opens, and the first one's work is not overwritten.
TEST_F(EditorRun, ASecondEditorOnTheSetIsRefused) {
  std::ofstream(scratch / "idle.txt") << "0 move 200 170\n";
  const pid_t first = StartProcess(QEP_HEADLESS, scratch.path(),
                                   {"--script", "idle.txt", "--max-passes", "1000000000", "--",
                                    "set.qep"});
  ASSERT_GT(first, 0);
  // The first editor has the set once nobody else can take it.
  bool held = false;
  for (int attempt = 0; attempt < 250 && !held; ++attempt) {
    held = LockFileForWriting(SetFile(), 0) == LockOutcome::InUse;
    ReleaseFileLock();
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const ProcessResult second = Run(Script().MoveTo(OnStage).Click(SpeedUp).Click(Save).Click(Quit));
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  ASSERT_TRUE(held) << "the first editor never took the set";
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "File in use by another program:set.qep\n");
  EXPECT_EQ(ReadBytes(SetFile()), original);
  // Its lock died with it.
  ExpectQuitNormally(Run(Script().MoveTo(OnStage).Click(Quit)));
}

// A write the system refuses, a file-size limit among them, is the editor's write failure: the
// run-time error 101, and the old set as it was. (512 bytes: room for the report, not the set.)
TEST_F(EditorRun, AFileSizeLimitDuringSaveIsRuntimeError101) {
  const ProcessResult run = Run(Script().MoveTo(OnStage).Click(SpeedUp).Click(Save).Click(Quit),
                                {"--max-passes", "5000"}, {"set.qep"}, "ulimit -f 1;");
  EXPECT_EQ(run.status, 101);
  EXPECT_EQ(run.err.rfind("Runtime error 101 at ", 0), 0u) << run.err;
  EXPECT_EQ(ReadBytes(SetFile()), original);
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"mouse.txt", "set.qep"}));
}

// On a disk of 1 MB holding a set of 650 KB there is no room for a second copy: the save is
// written in place, and the edit is kept.
TEST_F(EditorRun, ASaveOnANearlyFullDiskKeepsTheEdit) {
  const SmallFileSystem disk(scratch.path());
  if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs the superuser";
  QepFile large = TestSet;
  for (int p = 0; p < 10; ++p) large.records.push_back(Picture(255, 255, 0, 1, 0, 50));
  const std::vector<std::uint8_t> before = QepBytes(large);
  ASSERT_GT(before.size(), 600'000u);
  WriteBytes(SetFile(), before);
  ExpectQuitNormally(Run(Script().MoveTo(OnStage).Click(SpeedUp).Click(Save).Click(Quit)));
  std::vector<std::uint8_t> expected = before;
  expected[RecordOffset(0) + static_cast<std::size_t>(Field::Speed)] = 3;
  EXPECT_EQ(ReadBytes(SetFile()), expected);
  EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"mouse.txt", "set.qep"}));
}

// Remake after a reviewed change of the screen's look:
//   QEP_REMAKE_GOLDEN=1 build/bin/qep_editor_tests --gtest_filter='*ReviewedShot*'
TEST_F(EditorRun, StartScreenMatchesTheReviewedShot) {
  Run(Script().MoveTo(OnStage), {"--max-passes", "3", "--shot", ShotOption(3, "start.png")});
  const fs::path golden = fs::path(QEP_GOLDEN_DIR) / "start_screen.png";
  if (std::getenv("QEP_REMAKE_GOLDEN") != nullptr) {
    fs::copy_file(scratch / "start.png", golden, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "remade " << golden;
  }
  const Shot shot = TakeShot("start.png"), expected = ReadShot(golden);
  ASSERT_FALSE(expected.pixels.empty()) << "no reviewed shot at " << golden;
  EXPECT_EQ(shot.pixels, expected.pixels);
  EXPECT_EQ(shot.palette, expected.palette);
}

}  // namespace
