// The animated GIF of a chain: frames, delays, loop, canvas and drawing.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <numeric>

#include "tool_run.h"

namespace {

struct Gif {
  int width = 0;
  int height = 0;
  std::vector<int> delays_cs;
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<std::uint8_t> colours;  // global colour map, red, green, blue
  bool loopsForever = false;
};

Gif ReadGif(const std::filesystem::path& file) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "unreadable GIF " << file;
    return {};
  }
  Gif result;
  result.width = gif->SWidth;
  result.height = gif->SHeight;
  for (int i = 0; gif->SColorMap != nullptr && i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType& c = gif->SColorMap->Colors[i];
    result.colours.insert(result.colours.end(), {c.Red, c.Green, c.Blue});
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    result.delays_cs.push_back(control.DelayTime);
    result.frames.emplace_back(image.RasterBits,
                               image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
    for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
      const ExtensionBlock& block = image.ExtensionBlocks[b];
      const ExtensionBlock& data = image.ExtensionBlocks[b + 1];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
          data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
        result.loopsForever = true;
      }
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

TEST(ExportGif, ALongChainKeepsItsTotalTimeAndLoopsForever) {
  TempFolder folder;
  std::vector<QepRecord> records;
  for (int p = 0; p < 150; ++p) {
    records.push_back(Record(2, 2, static_cast<std::uint8_t>(p == 149 ? 0 : p + 1), 0, 0));
  }
  WriteBytes(folder / "run.qep", SetFile(records));
  const ToolRun run = RunTool(folder.path(), {"export", "run.qep", "--from", "0", "-o", "run.gif"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Gif gif = ReadGif(folder / "run.gif");
  EXPECT_TRUE(gif.loopsForever);
  ASSERT_EQ(gif.delays_cs.size(), 150u);
  // 150 ticks of 14268 us are 214.02 hundredths; each frame ends within half a hundredth of that.
  EXPECT_EQ(std::accumulate(gif.delays_cs.begin(), gif.delays_cs.end(), 0), 214);
  int end_cs = 0;
  for (std::size_t i = 0; i < gif.delays_cs.size(); ++i) {
    end_cs += gif.delays_cs[i];
    EXPECT_NEAR(end_cs, double(i + 1) * 1.4268, 0.5) << i;
  }
}

TEST(ExportGif, FramesShareTheBottomRightCornerOverTheStageBackground) {
  TempFolder folder;
  // Entry 0 red and entry 9 the only black: the stage's background is 9, never 0.
  std::vector<std::uint8_t> palette(768, 63);
  palette[1] = palette[2] = 0;
  palette[27] = palette[28] = palette[29] = 0;
  WriteBytes(folder / "p.col", palette);
  WriteBytes(folder / "two.qep", SetFile({{4, 2, 1, 1, 0, {5, 0, 6, 7, 8, 11, 10, 0}},
                                          {2, 3, 0, 0, 0, {1, 2, 0, 3, 4, 5}}}));
  const ToolRun run =
      RunTool(folder.path(), {"export", "two.qep", "--palette", "p.col", "-o", "t.gif"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Gif gif = ReadGif(folder / "t.gif");
  EXPECT_EQ(gif.width, 4);
  EXPECT_EQ(gif.height, 3);
  EXPECT_EQ(gif.delays_cs, (std::vector<int>{3, 3}));  // 2 ticks each: 2.85 and 5.71 rounded
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0], (std::vector<std::uint8_t>{9, 9, 9, 9, 5, 9, 6, 7, 8, 11, 10, 9}));
  EXPECT_EQ(gif.frames[1], (std::vector<std::uint8_t>{9, 9, 1, 2, 9, 9, 9, 3, 9, 9, 4, 5}));
  ASSERT_EQ(gif.colours.size(), 768u);
  EXPECT_EQ((std::vector<std::uint8_t>(gif.colours.begin(), gif.colours.begin() + 3)),
            (std::vector<std::uint8_t>{255, 0, 0}));
}

TEST(ExportGif, AChainThatDoesNotReturnHoldsTheStepsBeforeItsCycle) {
  TempFolder folder;
  // From 2: 2 once, then 1 and 3 for ever.
  WriteBytes(folder / "c.qep", SetFile({Record(1, 1, 0, 0, 0), Record(1, 1, 3, 0, 0),
                                        Record(1, 1, 1, 3, 0), Record(1, 1, 1, 0, 0)}));
  const ToolRun run = RunTool(folder.path(), {"export", "c.qep", "--from", "2", "-o", "c.gif"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("does not return"), std::string::npos);
  const Gif gif = ReadGif(folder / "c.gif");
  // 3 ticks, then 4 and 4: the frames end at 42.8, 99.9 and 157.0 ms.
  EXPECT_EQ(gif.delays_cs, (std::vector<int>{4, 6, 6}));
}

TEST(ExportGif, APictureOutsideTheSetIsRefused) {
  TempFolder folder;
  WriteBytes(folder / "one.qep", SetFile({Record(1, 1, 0, 0, 0)}));
  const ToolRun run = RunTool(folder.path(), {"export", "one.qep", "--from", "1", "-o", "x.gif"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--from must be a number from 0 to 0"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "x.gif"));
}

}  // namespace
