// build from an animated GIF or PNG: frames as a viewer composites them, one chain, speeds from
// delays, one palette.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/gif_frames.h"
#include "tool_run.h"

namespace {

// One image of a GIF as WriteGif takes it. The pixels are colour indices row by row and must
// number width * height, because WriteGif passes that count to giflib. The defaults give an opaque
// image that stays on the canvas and is shown for 100 ms.
struct TestFrame {
  TestFrame(int l, int t, int w, int h, std::vector<std::uint8_t> p, int dispose = DISPOSE_DO_NOT,
            int transparentIndex = NO_TRANSPARENT_COLOR, int delay = 10,
            std::vector<GifColorType> local = {})
      : left(l),
        top(t),
        width(w),
        height(h),
        pixels(std::move(p)),
        disposal(dispose),
        transparent(transparentIndex),
        delay_cs(delay),
        localColours(std::move(local)) {}
  int left, top, width, height;
  std::vector<std::uint8_t> pixels;
  // What a viewer does with the image's area before it draws the next one.
  int disposal;
  int transparent;
  // In hundredths of a second, the unit of the GIF format.
  int delay_cs;
  std::vector<GifColorType> localColours;  // empty: the global table
};

// Pixel values 0 to 3 in the frames below mean black, red, green and blue, unless a frame brings
// its own table.
const std::vector<GifColorType> FourColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// A GIF written by giflib alone.
void WriteGif(const std::string& file, int width, int height, std::vector<GifColorType> colours,
              const std::vector<TestFrame>& frames) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
  // ASSERT leaves this function and not the test that called it, which is marked as failed but
  // goes on.
  ASSERT_NE(gif, nullptr);
  // Selects GIF89a, the version that has the extension carrying disposal, delay and transparency.
  EGifSetGifVersion(gif, true);
  const auto map = [](std::vector<GifColorType> c) {
    // giflib makes colour maps for powers of two alone, so three colours would become four. The
    // list is a copy, and the entries added to it are black.
    std::size_t size = 2;
    while (size < c.size()) size *= 2;
    c.resize(size);
    return GifMakeMapObject(static_cast<int>(size), c.data());
  };
  ColorMapObject* global = map(std::move(colours));
  ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, global), GIF_OK);
  for (const TestFrame& f : frames) {
    // A control extension applies to the image that follows it, so it has to be written before the
    // image descriptor.
    GraphicsControlBlock control{f.disposal, false, f.delay_cs, f.transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
    // A null map makes the image use the global table.
    ColorMapObject* local = f.localColours.empty() ? nullptr : map(f.localColours);
    ASSERT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, local), GIF_OK);
    // EGifPutLine wants a writable buffer, so the constant frame is copied. It counts pixels and
    // not rows, which lets one call write the whole image.
    std::vector<GifPixelType> pixels(f.pixels.begin(), f.pixels.end());
    ASSERT_EQ(EGifPutLine(gif, pixels.data(), f.width * f.height), GIF_OK);
    // giflib keeps its own copy of a map it is given, so this one is still ours to free, as is the
    // global one at the end.
    GifFreeMapObject(local);
  }
  ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(global);
}

// The three lists run in step: next[i] and speed[i] belong to pictures[i].
struct BuiltSet {
  std::vector<std::vector<std::uint8_t>> pictures;  // pixels of each record
  // next is the index of the picture that follows in the chain, and a last picture that leads back
  // to 0 makes it a loop. A picture of speed s stays for s + 1 ticks.
  std::vector<int> next, speed;
};

// A QEPv4 file of width x height records.
BuiltSet ReadSet(const std::string& file) {
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  BuiltSet set;
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "QEPv4");
  // Numbers of two bytes have the low byte first.
  const int count = bytes[5] | bytes[6] << 8;
  // The records begin after 11 bytes. Each has a header of 7, with width, height, next and speed
  // in the first 6, and then one byte a pixel, so a 3 x 2 record takes 13 bytes.
  std::size_t at = 11;
  for (int p = 0; p < count; ++p) {
    const std::size_t size = std::size_t(bytes[at] | bytes[at + 1] << 8) *
                             std::size_t(bytes[at + 2] | bytes[at + 3] << 8);
    set.next.push_back(bytes[at + 4]);
    set.speed.push_back(bytes[at + 5]);
    set.pictures.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at + 7),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + 7 + size));
    at += 7 + size;
  }
  // Ending exactly at the file's size shows that the count and the sizes agree with each other and
  // that nothing follows the last record.
  EXPECT_EQ(at, bytes.size());
  return set;
}

TEST(BuildFromGif, CompositesEachFrameWithItsDisposalAndTransparency) {
  TempFolder folder;
  // The second frame draws blue at (1, 0) and leaves (2, 0) red through its transparent pixel; its
  // disposal then clears both, which gives the zeros of the third picture. The third frame turns
  // (0, 1) blue and its disposal brings the green back. The last one takes white from its own
  // colour table.
  WriteGif(
      folder / "a.gif", 3, 2, FourColours,
      {{0, 0, 3, 2, {1, 1, 1, 2, 2, 2}},
       {1, 0, 2, 1, {3, 0}, DISPOSE_BACKGROUND, 0},
       {0, 1, 1, 1, {3}, DISPOSE_PREVIOUS, NO_TRANSPARENT_COLOR, 20},
       {2, 1, 1, 1, {1}, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, 10, {{0, 0, 0}, {255, 255, 255}}}});
  const ToolRun run =
      RunTool(folder.path(), {"build", "a.gif", "-o", "a.qep", "--palette-out", "a.col"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The editor plays the chain at one speed: 500 ms is 35.04 ticks, nearest to 4 x 9.
  EXPECT_NE(run.err.find("a.gif: warning: at speed 8 a turn lasts 514 ms, 3% longer than the "
                         "animation's 500 ms; --keep-delays"),
            std::string::npos)
      << run.err;
  const BuiltSet set = ReadSet(folder / "a.qep");
  // The default palette holds all four colours: red 40, green 48, blue 32, white 15; what the
  // frames leave transparent is 0.
  EXPECT_EQ(set.pictures, (std::vector<std::vector<std::uint8_t>>{{40, 40, 40, 48, 48, 48},
                                                                  {40, 32, 40, 48, 48, 48},
                                                                  {40, 0, 0, 32, 48, 48},
                                                                  {40, 0, 0, 48, 48, 15}}));
  // The last picture leads back to the first, so the chain repeats.
  EXPECT_EQ(set.next, (std::vector<int>{1, 2, 3, 0}));
  // Speed 8 is 9 ticks a picture, and 36 ticks of 14.268 ms make the 514 ms of the warning.
  EXPECT_EQ(set.speed, (std::vector<int>{8, 8, 8, 8}));
  const std::vector<std::uint8_t> palette = ReadBytes(folder / "a.col");
  // 256 entries of three bytes, so entry 40 starts at byte 120. Channels have six bits, and a full
  // red of 255 becomes 63.
  ASSERT_EQ(palette.size(), 768u);
  EXPECT_EQ(std::vector<std::uint8_t>(palette.begin() + 40 * 3, palette.begin() + 41 * 3),
            (std::vector<std::uint8_t>{63, 0, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(palette.begin(), palette.begin() + 3),
            (std::vector<std::uint8_t>{0, 0, 0}));
}

// 100, 100, 200 and 100 ms end at 7.0, 14.0, 28.0 and 35.0 ticks: as many pictures of speed 0.
TEST(BuildFromGif, KeepingDelaysRepeatsPicturesOneATick) {
  TempFolder folder;
  std::vector<TestFrame> frames;
  for (const int delay : {10, 10, 20, 10}) {
    // size() is read before the frame is added, so the frames get the colour indices 0, 1, 2 and 3
    // and can be told apart in the result.
    frames.push_back({0, 0, 1, 1, {static_cast<std::uint8_t>(frames.size())}, DISPOSE_DO_NOT,
                      NO_TRANSPARENT_COLOR, delay});
  }
  WriteGif(folder / "a.gif", 1, 1, FourColours, frames);
  const ToolRun run = RunTool(folder.path(), {"build", "a.gif", "-o", "a.qep", "--keep-delays"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
  const BuiltSet set = ReadSet(folder / "a.qep");
  std::vector<std::vector<std::uint8_t>> expected;
  // Black is the default palette's 16.
  for (const auto& [colour, ticks] : {std::pair{16, 7}, {40, 7}, {48, 14}, {32, 7}}) {
    // A delay becomes as many equal pictures as it has ticks, so the 200 ms frame appears 14
    // times.
    expected.insert(expected.end(), static_cast<std::size_t>(ticks),
                    {static_cast<std::uint8_t>(colour)});
  }
  EXPECT_EQ(set.pictures, expected);
  // 7 + 7 + 14 + 7 = 35 pictures, each shown for a single tick.
  EXPECT_EQ(set.speed, std::vector<int>(35, 0));
  EXPECT_EQ(set.next.back(), 0);

  // Four frames of 1 s are 280 ticks, beyond what a chain links.
  for (TestFrame& frame : frames) frame.delay_cs = 100;
  WriteGif(folder / "long.gif", 1, 1, FourColours, frames);
  // 4000 ms / 14.268 ms is 280.3 ticks. A record's link to the next picture is a single byte, so a
  // chain can reach 256 pictures at most.
  const ToolRun refused =
      RunTool(folder.path(), {"build", "long.gif", "-o", "long.qep", "--keep-delays"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("long.gif: keeping the delays takes 280 pictures (one a tick), more "
                             "than the 256 one chain can link"),
            std::string::npos)
      << refused.err;
}

// Two frames of 256 pixels, each of its own colour: 512 colours for 255 entries.
void WriteManyColours(const std::string& file) {
  std::vector<TestFrame> frames;
  for (int f = 0; f < 2; ++f) {
    TestFrame frame{0, 0, 16, 16, {}};
    for (int i = 0; i < 256; ++i) {
      frame.pixels.push_back(static_cast<std::uint8_t>(i));
      // i gives 16 steps of red by 16 of green, and the second frame's reds lie 8 higher, between
      // those of the first. No colour occurs twice, and the reds still differ after reduction to
      // six bits.
      frame.localColours.push_back({static_cast<GifByteType>(i / 16 * 16 + f * 8),
                                    static_cast<GifByteType>(i % 16 * 16), 64});
    }
    frames.push_back(frame);
  }
  WriteGif(file, 16, 16, FourColours, frames);
}

TEST(BuildFromGif, ColoursBeyondAPaletteAreReducedAndDitheringChangesThePictures) {
  TempFolder folder;
  WriteManyColours(folder / "many.gif");
  std::vector<BuiltSet> sets;
  for (const bool dither : {false, true}) {
    // Both rounds write to the same m.qep, so each result is read before the next round replaces
    // it.
    std::vector<std::string> arguments = {"build", "many.gif", "-o", "m.qep"};
    if (dither) arguments.push_back("--dither");
    const ToolRun run = RunTool(folder.path(), arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("many.gif: note: 512 colours, reduced to the 255 a palette holds "
                           "beside colour 0"),
              std::string::npos)
        << run.err;
    sets.push_back(ReadSet(folder / "m.qep"));
    ASSERT_EQ(sets.back().pictures.size(), 2u);
    // Nothing was transparent, so nothing is colour 0.
    for (const auto& picture : sets.back().pictures) {
      // Index 0 stands for transparent pixels, which is why 255 entries are left for colours.
      EXPECT_EQ(std::count(picture.begin(), picture.end(), 0), 0);
    }
  }
  // Dithering has to change the pixels; if the option were ignored, both sets would be equal.
  EXPECT_NE(sets[0].pictures, sets[1].pictures);
}

// A GIF that build must turn down. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores; the message is what follows the file's name
// in the error output.
struct Refusal {
  const char* name;
  int width, height;
  std::vector<TestFrame> frames;
  std::string message;
};

class BuildFromGifRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(BuildFromGifRefuses, AndWritesNothing) {
  TempFolder folder;
  WriteGif(folder / "bad.gif", GetParam().width, GetParam().height, FourColours, GetParam().frames);
  const ToolRun run =
      RunTool(folder.path(), {"build", "bad.gif", "-o", "bad.qep", "--palette-out", "bad.col"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("bad.gif: " + GetParam().message), std::string::npos) << run.err;
  // The folder may hold nothing but the input, so a set, a palette or a temporary file left behind
  // would fail here.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad.gif"}));
}

std::vector<TestFrame> Frames(std::size_t count) {
  return std::vector<TestFrame>(count, TestFrame{0, 0, 1, 1, {1}});
}

// The first two cases lie one past a limit: 256 columns where 255 are allowed, and 257 frames
// where a chain links 256. The third has 5 pixels for a canvas of 4, which is refused, whereas a
// frame that merely overhangs the canvas is clipped with a warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildFromGifRefuses,
    testing::Values(Refusal{"CanvasTooWide",
                            256,
                            1,
                            {{0, 0, 1, 1, {1}}},
                            "the canvas is 256 x 1, beyond the largest picture, 255 x 255"},
                    Refusal{"MoreFramesThanAChainLinks", 1, 1, Frames(257),
                            "257 frames, more than the 256 one chain of pictures can link: "
                            "--frames 0-255 takes the first 256"},
                    Refusal{"FrameOfMorePixelsThanTheCanvas",
                            2,
                            2,
                            {{0, 0, 5, 1, {1, 1, 1, 1, 1}}},
                            "image 0 is 5 x 1, more pixels than the 2 x 2 canvas"}),
    [](const auto& info) { return std::string(info.param.name); });

// Viewers clip a frame to the canvas; one cut short keeps the pixels it has.
TEST(BuildFromGif, FramesBeyondTheCanvasAreClippedAndCutOnesKeepWhatTheyHave) {
  TempFolder folder;
  // Two pixels start at (1, 1) on a canvas 2 wide: the red one lands in the corner and the green
  // one falls outside. The three pixels no frame covers stay 0.
  WriteGif(folder / "wide.gif", 2, 2, FourColours, {{1, 1, 2, 1, {1, 2}}});
  const ToolRun run = RunTool(folder.path(), {"build", "wide.gif", "-o", "wide.qep"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("wide.gif: warning: image 0 reaches beyond the 2 x 2 canvas; the part "
                         "outside is left out"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadSet(folder / "wide.qep").pictures,
            (std::vector<std::vector<std::uint8_t>>{{0, 0, 0, 40}}));

  WriteGif(folder / "a.gif", 2, 2, FourColours, Frames(2));
  std::vector<std::uint8_t> gif = ReadBytes(folder / "a.gif");
  gif.resize(gif.size() - 4);  // the second image's data and the trailer
  WriteBytes(folder / "cut.gif", gif);
  ASSERT_EQ(RunTool(folder.path(), {"build", "cut.gif", "-o", "cut.qep"}).status, 0);
  // The second image still makes a picture, although its pixel data is cut off.
  EXPECT_EQ(ReadSet(folder / "cut.qep").pictures.size(), 2u);
}

TEST(BuildFromAnimation, ADamagedFileIsRefusedByName) {
  TempFolder folder;
  // Both files begin with a whole signature and stop soon after: the GIF right after its canvas
  // size, the PNG inside the length of its first chunk.
  WriteBytes(folder / "cut.gif", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0});
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
  WriteBytes(folder / "cut.png", png);
  for (const std::string name : {"cut.gif", "cut.png"}) {
    const ToolRun run = RunTool(folder.path(), {"build", name, "-o", "x.qep"});
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find(name + ": not a readable"), std::string::npos) << run.err;
  }
  // One check after the loop is enough, as both attempts name the same output.
  EXPECT_FALSE(std::filesystem::exists(folder / "x.qep"));
}

TEST(BuildFromAnimation, PaletteOutGoesWithAnAnimationOnly) {
  TempFolder folder;
  WriteText(folder / "m.txt", "- width=0 height=1\n");
  const ToolRun run =
      RunTool(folder.path(), {"build", "m.txt", "-o", "x.qep", "--palette-out", "p.col"});
  // A wrong combination of arguments ends with 2, unlike the unusable input files above, which
  // give 1.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--palette-out goes with an animated GIF or PNG"), std::string::npos);
}

// Returns the ticks of each picture in the chain that starts at picture 0, taken from the JSON of
// the info command by a plain text search. This depends on the exact spacing of the keys in that
// output.
std::vector<int> InfoTicksFromZero(const std::filesystem::path& folder, const std::string& set) {
  const ToolRun info = RunTool(folder, {"info", set, "--json"});
  EXPECT_EQ(info.status, 0) << info.err;
  // The first picture's chain is listed first.
  const std::string json = info.out.substr(0, info.out.find("{\"position\": 1, \"width\""));
  std::vector<int> ticks;
  const std::string key = "\"ticks\": ";
  // The text was cut where the entry for position 1 begins. When there is no such entry, find
  // gives npos and substr keeps the whole text.
  for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
    ticks.push_back(std::stoi(json.substr(at + key.size())));
  }
  return ticks;
}

// What export writes comes back as a set that plays the same frames for the same time, through
// a GIF and through an animated PNG alike.
TEST(BuildFromAnimation, ExportedAnimationsComeBackAsTheSameChain) {
  TempFolder folder;
  // Each round exports the chain from one starting picture and replaces the files of the round
  // before.
  for (const char* from : {"0", "15"}) {
    for (const char* name : {"a.gif", "a.png"}) {
      const ToolRun exported = RunTool(
          folder.path(),
          {"export", QEP_SAMPLE_SET, "--palette", QEP_SAMPLE_PALETTE, "--from", from, "-o", name});
      ASSERT_EQ(exported.status, 0) << exported.err;
      const ToolRun built = RunTool(folder.path(), {"build", name, "-o", std::string(name) + ".qep",
                                                    "--palette-out", std::string(name) + ".col"});
      ASSERT_EQ(built.status, 0) << built.err;
    }
    // The two formats must lead to the same bytes, so the checks below need to follow the GIF
    // alone.
    EXPECT_EQ(ReadBytes(folder / "a.gif.qep"), ReadBytes(folder / "a.png.qep")) << from;
    EXPECT_EQ(ReadBytes(folder / "a.gif.col"), ReadBytes(folder / "a.png.col")) << from;

    const ShownGif gif = ReadShownGif(folder / "a.gif");
    const std::vector<int> ticks = InfoTicksFromZero(folder.path(), "a.gif.qep");
    // Must hold before the loop, which reads both lists by the same index.
    ASSERT_EQ(ticks.size(), gif.delays_cs.size()) << from;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      // A tick is 1.4268 hundredths of a second, and each picture may be off by one tick at most,
      // as both the delays and the ticks are whole numbers.
      EXPECT_LE(std::abs(ticks[i] * 1.4268 - gif.delays_cs[i]), 1.4268) << from << " frame " << i;
    }
    const ToolRun again =
        RunTool(folder.path(), {"export", "a.gif.qep", "--palette", "a.gif.col", "-o", "b.gif"});
    ASSERT_EQ(again.status, 0) << again.err;
    // The frames are compared as a viewer shows them after a second export with the palette that
    // build wrote, so a set and palette that do not fit together would show here.
    EXPECT_EQ(ReadShownGif(folder / "b.gif").frames, gif.frames) << from;
  }
}

}  // namespace
