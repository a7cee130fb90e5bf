#include "manifest.h"

#include <gtest/gtest.h>

#include "tool_error.h"

namespace {

TEST(Manifest, ReadsPicturesCommentsDefaultsAndHeaderExtra) {
  const Manifest manifest = ParseManifest(
      "# a walk cycle\n"
      "header-extra=0aFF1200\n"
      "\n"
      "walk/0.png next=1 speed=3   # first\n"
      "walk/1.png extra=255\tnext=2\r\n"
      "- width=0 height=7 speed=255\n",
      "m.txt");
  EXPECT_EQ(manifest.headerExtra, (std::array<std::uint8_t, 4>{0x0A, 0xFF, 0x12, 0x00}));
  ASSERT_EQ(manifest.pictures.size(), 3u);
  const ManifestPicture& first = manifest.pictures[0];
  EXPECT_EQ(first.line, 4u);
  EXPECT_EQ(first.file, "walk/0.png");
  EXPECT_EQ(first.next, 1);
  EXPECT_EQ(first.speed, 3);
  EXPECT_EQ(first.extra, 0);
  EXPECT_EQ(manifest.pictures[1].file, "walk/1.png");
  EXPECT_EQ(manifest.pictures[1].next, 2);
  EXPECT_EQ(manifest.pictures[1].extra, 255);
  const ManifestPicture& empty = manifest.pictures[2];
  EXPECT_EQ(empty.file, "-");
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, 7);
  EXPECT_EQ(empty.speed, 255);
}

TEST(Manifest, FormattedManifestReadsBackTheSame) {
  Manifest manifest;
  manifest.headerExtra = {0xDE, 0xAD, 0x00, 0x01};
  ManifestPicture a;
  a.file = "0000.png";
  a.next = 1;
  a.speed = 9;
  a.extra = 200;
  ManifestPicture b;
  b.file = "-";
  b.width = 12;
  manifest.pictures = {a, b};
  const Manifest again = ParseManifest(FormatManifest(manifest), "m.txt");
  EXPECT_EQ(again.headerExtra, manifest.headerExtra);
  ASSERT_EQ(again.pictures.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(again.pictures[i].file, manifest.pictures[i].file);
    EXPECT_EQ(again.pictures[i].next, manifest.pictures[i].next);
    EXPECT_EQ(again.pictures[i].speed, manifest.pictures[i].speed);
    EXPECT_EQ(again.pictures[i].extra, manifest.pictures[i].extra);
    EXPECT_EQ(again.pictures[i].width, manifest.pictures[i].width);
    EXPECT_EQ(again.pictures[i].height, manifest.pictures[i].height);
  }
}

struct BadManifest {
  const char* name;
  const char* text;
  const char* message;  // the whole message, file and line first
};

class ManifestErrors : public testing::TestWithParam<BadManifest> {};

TEST_P(ManifestErrors, NameTheLine) {
  try {
    ParseManifest(GetParam().text, "m.txt");
    FAIL() << "accepted";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.message, GetParam().message);
    EXPECT_EQ(error.status, ExitFailure);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestErrors,
    testing::Values(
        BadManifest{"LinkBeyondTheCount", "a.png\nb.png next=2\n",
                    "m.txt:2: next=2 is beyond the last picture 1"},
        BadManifest{"NumberAbove255", "a.png speed=256\n",
                    "m.txt:1: speed= needs a number from 0 to 255"},
        BadManifest{"NegativeNumber", "a.png speed=-1\n",
                    "m.txt:1: speed= needs a number from 0 to 255"},
        BadManifest{"MissingNumber", "a.png speed=\n",
                    "m.txt:1: speed= needs a number from 0 to 255"},
        BadManifest{"KeyTwice", "a.png next=1 next=0\nb.png\n", "m.txt:1: next= given twice"},
        BadManifest{"UnknownKey", "a.png sped=1\n",
                    "m.txt:1: unknown setting \"sped=1\" (expected next=, speed=, extra=)"},
        BadManifest{"SizeWithAFile", "a.png width=4\n",
                    "m.txt:1: unknown setting \"width=4\" (expected next=, speed=, extra=)"},
        BadManifest{"WordWithoutKey", "a.png 3\n",
                    "m.txt:1: unknown setting \"3\" (expected next=, speed=, extra=)"},
        BadManifest{"NoPixelsWithASize", "- width=2 height=2\n",
                    "m.txt:1: a picture with pixels needs a PNG file, not \"-\""},
        BadManifest{"ShortHeaderExtra", "a.png\nheader-extra=0102\n",
                    "m.txt:2: header-extra= needs exactly 8 hexadecimal digits"},
        BadManifest{"HeaderExtraNotHex", "header-extra=0102030g\na.png\n",
                    "m.txt:1: header-extra= needs exactly 8 hexadecimal digits"},
        BadManifest{"HeaderExtraTwice", "header-extra=01020304\nheader-extra=01020304\na.png\n",
                    "m.txt:2: header-extra= given twice"},
        BadManifest{"NoPictures", "# nothing\n\nheader-extra=01020304\n",
                    "m.txt: lists no pictures"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
