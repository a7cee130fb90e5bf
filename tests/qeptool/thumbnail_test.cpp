// The thumbnail a file manager shows: first picture, enlarged crisply, colour 0 transparent.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/address_sanitizer.h"
#include "support/png_reading.h"
#include "tool_run.h"

namespace {

// A 2 x 3 first picture with colour 0 in it, and a second picture that must not show.
std::vector<std::uint8_t> TwoPictureSet() {
  return SetFile({{2, 3, 1, 0, 0, {0, 7, 9, 0, 7, 9}}, Record(50, 50, 0, 0, 0)});
}

TEST(Thumbnail, FirstPictureEnlargedByWholePixelsWithColour0Transparent) {
  TempFolder folder;
  WriteBytes(folder / "walk.qep", TwoPictureSet());
  const ToolRun run = RunTool(folder.path(), {"thumbnail", "-s", "16", "walk.qep", "walk.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const StoredPng png = ReadStoredPng(folder / "walk.png");
  ASSERT_TRUE(png.read);
  EXPECT_EQ(png.bitDepth, 4);   // the fewest bits that hold index 9
  EXPECT_EQ(png.colorType, 3);  // indexed
  ASSERT_EQ(png.width, 10u);  // 16 / 3 = 5 times
  ASSERT_EQ(png.height, 15u);
  for (std::uint32_t y = 0; y < png.height; ++y) {
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const std::uint8_t stored[] = {0, 7, 9, 0, 7, 9};
      ASSERT_EQ(png.Index(x, y), stored[(y / 5) * 2 + x / 5]) << x << "," << y;
    }
  }
  EXPECT_EQ(png.transparency, std::vector<std::uint8_t>{0});  // only colour 0 is transparent
}

TEST(Thumbnail, ColoursComeFromTheGivenPaletteElseTheOneBesideTheSet) {
  TempFolder folder;
  WriteBytes(folder / "walk.qep", TwoPictureSet());
  std::vector<std::uint8_t> beside(768, 0), given(768, 0), bright(768, 0);
  beside[7 * 3] = 63;     // colour 7 red
  given[7 * 3 + 2] = 63;  // colour 7 blue
  bright[7 * 3] = 127;    // no 6-bit value: the editor shows its low six bits, not an 8-bit red
  WriteBytes(folder / "walk.col", beside);
  WriteBytes(folder / "given.col", given);
  WriteBytes(folder / "bright.col", bright);

  struct Case {
    std::vector<std::string> options;
    std::vector<std::uint8_t> colour7;
  };
  const std::vector<Case> cases = {
      {{}, {255, 0, 0}},
      {{"--palette", "given.col"}, {0, 0, 255}},
      {{"--palette", "bright.col"}, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"thumbnail", "walk.qep", "out.png"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const ToolRun run = RunTool(folder.path(), words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const StoredPng png = ReadStoredPng(folder / "out.png");
    ASSERT_EQ(png.palette.size(), 10u);  // up to the highest index used
    EXPECT_EQ(std::vector<std::uint8_t>(png.palette[7].begin(), png.palette[7].end()), c.colour7);
  }
}

TEST(Thumbnail, RefusesWhatCannotBeShown) {
  TempFolder folder;
  WriteBytes(folder / "empty-first.qep", SetFile({Record(0, 4, 0, 0, 0), Record(3, 3, 0, 0, 0)}));
  WriteBytes(folder / "wide.qep", SetFile({Record(256, 1, 0, 0, 0)}));
  WriteBytes(folder / "walk.qep", TwoPictureSet());
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"empty-first.qep", "out.png"}, 1, "picture 0 has no pixels"},
      {{"wide.qep", "out.png"}, 1, "beyond the 255 x 255"},
      {{"missing.qep", "out.png"}, 1, "missing.qep"},
      {{"-s", "0", "walk.qep", "out.png"}, 2, "-s must be a number from 1 to 4096"},
      {{"-s", "4097", "walk.qep", "out.png"}, 2, "-s must be a number from 1 to 4096"},
      {{"walk.qep"}, 2, "missing SET OUT.png"},
      {{"walk.qep", "out.gif"}, 2, "out.gif"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"thumbnail"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const ToolRun run = RunTool(folder.path(), words);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.png")) << c.message;
  }
}

// A run of the thumbnailer within 32 MiB of address space, with what it read: the shell that
// waited for it reports its I/O account, which holds the tool's.
struct BoundedRun {
  ToolRun run;
  std::uint64_t bytesRead = 0;
};

BoundedRun RunBounded(const std::filesystem::path& folder, const std::vector<std::string>& words) {
  std::vector<std::string> arguments = {
      "-c", "\"$0\" \"$@\"; status=$?; grep '^rchar:' /proc/$$/io >&2; exit $status", QEPTOOL_PATH,
      "thumbnail"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  BoundedRun bounded{RunProcess("/bin/sh", folder, arguments, "ulimit -v 32768;")};
  std::string& err = bounded.run.err;
  const std::size_t line = err.rfind("rchar: ");
  if (line != std::string::npos) {
    bounded.bytesRead = std::stoull(err.substr(line + 7));
    err.erase(line);
  }
  return bounded;
}

struct HostileCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;  // makes set.qep in the folder
  int status;
  std::string message;  // on standard error; empty: the thumbnail is written
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

// Sparse, so that the files cost no disk.
void SizeTo(const std::filesystem::path& file, std::uintmax_t size) {
  if (!std::filesystem::exists(file)) WriteBytes(file, {});
  std::filesystem::resize_file(file, size);
}

constexpr std::uintmax_t GiB = std::uintmax_t{1} << 30;

class HostileSet : public testing::TestWithParam<HostileCase> {};

// Whatever a set declares or is, the thumbnail costs the header and the first record, a fixed
// amount of memory and at most a few lines on standard error: file managers run it on every set
// they show, in folders they did not choose.
TEST_P(HostileSet, CostsTheFirstPictureAtMost) {
#if defined(QEP_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space; the plain build "
                  "runs this";
#endif
  const HostileCase& c = GetParam();
  TempFolder folder;
  c.make(folder.path());
  const BoundedRun bounded = RunBounded(folder.path(), {"set.qep", "out.png"});
  EXPECT_EQ(bounded.run.status, c.status) << bounded.run.err;
  EXPECT_GT(bounded.bytesRead, 0u) << "no I/O account";
  EXPECT_LT(bounded.bytesRead, std::uint64_t{1} << 20);
  EXPECT_LE(std::count(bounded.run.err.begin(), bounded.run.err.end(), '\n'), 3)
      << bounded.run.err;
  if (c.message.empty()) {
    EXPECT_TRUE(ReadStoredPng(folder / "out.png").read);
  } else {
    EXPECT_NE(bounded.run.err.find(c.message), std::string::npos) << bounded.run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSet,
    testing::Values(
        HostileCase{"SparseFileOf2GB", [](const auto& f) { SizeTo(f / "set.qep", 2 * GiB); }, 1,
                    "wrong magic"},
        HostileCase{"CutOffSetOf2GB",
                    [](const auto& f) {
                      std::vector<std::uint8_t> set = SetFile({Record(200, 200, 0, 0, 0)});
                      set[5] = set[6] = 0xFF;  // 65,535 pictures declared, one there
                      WriteBytes(f / "set.qep", set);
                      SizeTo(f / "set.qep", 2 * GiB);
                    },
                    0, ""},
        HostileCase{"SetOf5GB",
                    [](const auto& f) {
                      WriteBytes(f / "set.qep", SetFile({Record(20, 20, 0, 0, 0)}));
                      SizeTo(f / "set.qep", 5 * GiB);
                    },
                    0, ""},
        HostileCase{"PaletteOf2GBBesideIt",
                    [](const auto& f) {
                      WriteBytes(f / "set.qep", SetFile({Record(20, 20, 0, 0, 0)}));
                      SizeTo(f / "set.col", 2 * GiB);
                    },
                    0, ""},
        HostileCase{"LinkToDevZero",
                    [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f / "set.qep"); },
                    1, "set.qep is not a regular file"},
        HostileCase{"Fifo",
                    [](const auto& f) { ASSERT_EQ(::mkfifo((f / "set.qep").c_str(), 0600), 0); },
                    1, "set.qep is not a regular file"},
        HostileCase{"Folder", [](const auto& f) { std::filesystem::create_directory(f / "set.qep"); },
                    1, "set.qep is a folder"},
        HostileCase{"WrappedSizesInEveryRecord",
                    [](const auto& f) { WriteBytes(f / "set.qep", QepBytes(WrappedSizesSet())); },
                    1, "beyond the 255 x 255"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
