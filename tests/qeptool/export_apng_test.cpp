// The animated PNG of a chain: its animation chunks field by field, and its frames as an
// independent decoder (apngdis) shows them, against the GIF of the same chain.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <fstream>

#include "support/gif_frames.h"
#include "tool_run.h"

namespace {

// PNG stores its numbers with the highest byte first. The bytes are widened to unsigned before the
// shift, as a high byte of 128 or more would reach the sign bit of an int. Four bytes must be
// readable at p.
std::uint32_t Big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A chunk without its length and checksum, which Chunks uses or steps over.
struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Walks the file from the end of the 8-byte signature, chunk by chunk, and keeps file order. It
// expects a whole PNG, as it takes each length as written and checks no checksum.
std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& png) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = Big32(&png[at]);
    const auto start = png.begin() + static_cast<std::ptrdiff_t>(at);
    chunks.push_back({std::string(start + 4, start + 8),
                      {start + 8, start + 8 + static_cast<std::ptrdiff_t>(length)}});
    // Length, type and checksum take 4 bytes each around the data: IHDR at byte 8 with 13 bytes of
    // data puts the next chunk at 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  return chunks;
}

// The 26 bytes of an fcTL chunk in file order: five numbers of 4 bytes, two of 2 and two single
// bytes. They are decoded one by one because the byte order in the file is fixed and a struct may
// hold padding.
struct FrameControl {
  std::uint32_t sequence, width, height, x, y;
  std::uint16_t delayNum, delayDen;
  std::uint8_t dispose, blend;
};

// Needs all 26 bytes, so the test asserts the size of the data before it calls this.
FrameControl ParseFcTL(const std::vector<std::uint8_t>& d) {
  return {Big32(&d[0]),
          Big32(&d[4]),
          Big32(&d[8]),
          Big32(&d[12]),
          Big32(&d[16]),
          static_cast<std::uint16_t>(d[20] << 8 | d[21]),
          static_cast<std::uint16_t>(d[22] << 8 | d[23]),
          d[24],
          d[25]};
}

// Decodes a still PNG to 4 bytes per pixel. On a file that cannot be opened or parsed it records a
// failure, returns no pixels and leaves width and height as they were.
std::vector<std::uint8_t> ReadRgba(const std::string& file, std::uint32_t& width,
                                   std::uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
    ADD_FAILURE() << file << ": " << image.message;
    return {};
  }
  // Set after the header is read and before the size is computed: PNG_IMAGE_SIZE depends on it,
  // and libpng converts palette pixels to it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr), 0) << image.message;
  width = image.width;
  height = image.height;
  return rgba;
}

struct ApngCase {
  const char* name;
  std::vector<std::string> options;
  bool zeroSeeThrough;
};

class ExportApng : public testing::TestWithParam<ApngCase> {};

// The sample's first chain: eight pictures of 3 ticks, whose frames end at multiples of 42.804 ms.
TEST_P(ExportApng, ChunksFollowTheFieldTableAndFramesMatchTheGif) {
  TempFolder folder;
  std::vector<std::string> apng = {"export",           QEP_SAMPLE_SET, "--palette",
                                   QEP_SAMPLE_PALETTE, "-o",           "a.png"};
  // With --exact the GIF keeps every frame, so its frames can be compared one to one with those of
  // the PNG.
  std::vector<std::string> gif = {"export",  QEP_SAMPLE_SET, "--palette", QEP_SAMPLE_PALETTE,
                                  "--exact", "-o",           "a.gif"};
  for (auto* command : {&apng, &gif}) {
    command->insert(command->end(), GetParam().options.begin(), GetParam().options.end());
    const ToolRun run = RunTool(folder.path(), *command);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const std::vector<Chunk> chunks = Chunks(ReadBytes(folder / "a.png"));
  // Runs of one type count once, so the order holds however many IDAT or fdAT chunks a frame is
  // split into.
  std::vector<std::string> order;
  for (const Chunk& c : chunks) {
    if (order.empty() || order.back() != c.type) order.push_back(c.type);
  }
  std::vector<std::string> expected = {"IHDR", "PLTE", "acTL", "fcTL", "IDAT"};
  // A transparent entry for colour 0, or one to spare that frames drawn over the one before use.
  expected.insert(expected.begin() + 2, "tRNS");
  // The first frame's pixels are the IDAT that plain PNG readers show; the seven others each bring
  // an fcTL and their pixels in fdAT.
  for (int f = 1; f < 8; ++f) expected.insert(expected.end(), {"fcTL", "fdAT"});
  expected.push_back("IEND");
  EXPECT_EQ(order, expected);

  const std::uint32_t width = Big32(chunks[0].data.data());
  const std::uint32_t height = Big32(chunks[0].data.data() + 4);
  EXPECT_EQ(width, 40u);
  EXPECT_EQ(height, 70u);
  const auto actl =
      std::find_if(chunks.begin(), chunks.end(), [](const Chunk& c) { return c.type == "acTL"; });
  ASSERT_EQ(actl->data.size(), 8u);
  EXPECT_EQ(Big32(&actl->data[0]), 8u);  // frames
  EXPECT_EQ(Big32(&actl->data[4]), 0u);  // plays: forever

  // One sequence over fcTL and fdAT from 0; each frame within the canvas, the first covering it.
  std::uint32_t sequence = 0;
  // Also tells the first fcTL from the later ones: it is empty until that one has been checked.
  std::vector<int> delays_ms;
  for (const Chunk& c : chunks) {
    if (c.type == "fdAT") {
      // An fdAT starts with its sequence number, ahead of the pixel data. IDAT has none, so with
      // one fdAT per frame the numbers run fcTL 0, fcTL 1, fdAT 2, fcTL 3.
      EXPECT_EQ(Big32(c.data.data()), sequence++);
    }
    if (c.type != "fcTL") continue;
    ASSERT_EQ(c.data.size(), 26u);
    const FrameControl f = ParseFcTL(c.data);
    EXPECT_EQ(f.sequence, sequence++);
    if (delays_ms.empty()) {
      EXPECT_EQ(std::vector<std::uint32_t>({f.width, f.height, f.x, f.y}),
                std::vector<std::uint32_t>({width, height, 0, 0}));
    }
    EXPECT_GT(f.width, 0u);
    EXPECT_GT(f.height, 0u);
    EXPECT_LE(f.x + f.width, width);
    EXPECT_LE(f.y + f.height, height);
    EXPECT_EQ(f.delayDen, 1000);
    EXPECT_EQ(f.dispose, 0);  // APNG_DISPOSE_OP_NONE
    EXPECT_LE(f.blend, 1);    // APNG_BLEND_OP_SOURCE or, drawing over the frame before, OVER
    delays_ms.push_back(f.delayNum);
  }
  // Ends at 42.8, 85.6, 128.4, 171.2, 214.0, 256.8, 299.6, 342.4 ms, each rounded.
  EXPECT_EQ(delays_ms, (std::vector<int>{43, 43, 42, 43, 43, 43, 43, 42}));

  // Comes after the chunk checks, so those run even where the decoder is not installed.
  if (std::system("command -v apngdis >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "apngdis is not installed (scripts/setup installs it)";
  }
  // Run inside the temporary folder, where the decoder writes a picture and a text file per frame,
  // numbered from 1.
  const std::string command = "cd '" + folder.path().string() + "' && apngdis a.png f >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const ShownGif shown = ReadShownGif(folder / "a.gif");
  ASSERT_EQ(shown.frames.size(), 8u);
  for (std::size_t f = 0; f < shown.frames.size(); ++f) {
    std::string name = "f";  // appended, not "f" + ...: GCC 12 reports a false -Wrestrict there
    name += std::to_string(f + 1);
    const std::string frame = folder / name;
    std::uint32_t w = 0, h = 0;
    EXPECT_EQ(ReadRgba(frame + ".png", w, h), shown.frames[f]) << "frame " << f;
    std::ifstream text(frame + ".txt");
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "delay=" + std::to_string(delays_ms[f]) + "/1000");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportApng,
                         testing::Values(ApngCase{"StageBackground", {}, false},
                                         ApngCase{"Transparent", {"--transparent"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
