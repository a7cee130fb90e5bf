/*
 * Checks the text format that describes a picture set, one picture to a line, with settings for
 * the whole set on lines of their own. ParseManifest turns the text into a Manifest, and
 * FormatManifest turns a Manifest back into text that must parse to the same values. Odd but
 * usable input ends up in the manifest's warnings, while input that cannot be used throws a
 * ToolError naming the line. The tests pass the text itself, so "m.txt" serves only as the name at
 * the front of messages.
 */
#include "formats/manifest.h"

#include <gtest/gtest.h>

#include <tuple>

#include "cli/tool_error.h"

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
  // The eight digits are read in pairs from the left, in either case: 0a, FF, 12, 00.
  EXPECT_EQ(manifest.headerExtra, (std::array<std::uint8_t, 4>{0x0A, 0xFF, 0x12, 0x00}));
  ASSERT_EQ(manifest.pictures.size(), 3u);
  const ManifestPicture& first = manifest.pictures[0];
  EXPECT_EQ(first.line, 4u);
  EXPECT_EQ(first.file, "walk/0.png");
  EXPECT_EQ(first.next, 1);
  EXPECT_EQ(first.speed, 3);
  EXPECT_EQ(first.extra, 0);
  EXPECT_EQ(manifest.pictures[1].file, "walk/1.png");
  // This line separates its settings with a tab and ends in CR LF, and neither may end up in the
  // number.
  EXPECT_EQ(manifest.pictures[1].next, 2);
  EXPECT_EQ(manifest.pictures[1].extra, 255);
  // A dash takes the place of a file name for a picture without pixels. Width 0 makes it one,
  // whatever the height.
  const ManifestPicture& empty = manifest.pictures[2];
  EXPECT_EQ(empty.file, "-");
  EXPECT_EQ(empty.width, 0);
  EXPECT_EQ(empty.height, 7);
  EXPECT_EQ(empty.speed, 255);
}

TEST(Manifest, FormattedManifestReadsBackTheSame) {
  Manifest manifest;
  manifest.headerExtra = {0xDE, 0xAD, 0x00, 0x01};
  manifest.magic = "QEPv3";
  manifest.trailingFile = "after the records.bin";
  ManifestPicture a;
  a.file = "0000.png";
  a.next = 1;
  a.speed = 9;
  a.extra = 200;
  ManifestPicture b;
  b.file = "-";
  // The flag is compared below as well, so a size given in the manifest must come back as given
  // and not merely with the same numbers.
  b.sizeGiven = true;
  b.width = 12;
  ManifestPicture wrapped;
  wrapped.file = "wrapped.png";
  wrapped.sizeGiven = true;
  wrapped.width = 300;
  wrapped.height = 300;
  manifest.pictures = {a, b, wrapped};
  // Names with what the line's syntax gives a meaning to.
  for (const char* name : {"with space.png", "tab\there.png", "#1.png", "say \"hi\".png",
                           "back\\slash.png", "\"", "a#b c\\\"d.png"}) {
    // Only the first name changes from round to round. The other two pictures stay as they are and
    // show whether a badly quoted name spills into the lines after it.
    manifest.pictures[0].file = name;
    const Manifest again = ParseManifest(FormatManifest(manifest), "m.txt");
    EXPECT_EQ(again.headerExtra, manifest.headerExtra);
    EXPECT_EQ(again.magic, "QEPv3");
    EXPECT_EQ(again.trailingFile, manifest.trailingFile);
    // Stops here on a wrong count, since the loop below indexes three pictures.
    ASSERT_EQ(again.pictures.size(), 3u) << name;
    for (std::size_t i = 0; i < 3; ++i) {
      const ManifestPicture &p = again.pictures[i], &q = manifest.pictures[i];
      EXPECT_EQ(p.file, q.file) << name;
      // The field `line` is left out because it comes from the parsed text, and the pictures built
      // by hand have no such line.
      EXPECT_EQ(std::tie(p.next, p.speed, p.extra, p.sizeGiven, p.width, p.height),
                std::tie(q.next, q.speed, q.extra, q.sizeGiven, q.width, q.height))
          << i;
    }
  }
}

TEST(Manifest, QuotedNamesAndWrappedSizes) {
  const Manifest manifest = ParseManifest(
      "\"my walk/0 #1.png\" next=1  # a comment after a quoted name\n"
      "\"a \\\"b\\\"\\\\c.png\"\n"
      "big.png width=300 height=300\n"
      "- width=256 height=256\n",
      "m.txt");
  ASSERT_EQ(manifest.pictures.size(), 4u);
  EXPECT_EQ(manifest.pictures[0].file, "my walk/0 #1.png");
  EXPECT_EQ(manifest.pictures[0].next, 1);
  EXPECT_EQ(manifest.pictures[1].file, "a \"b\"\\c.png");
  EXPECT_FALSE(manifest.pictures[1].sizeGiven);
  EXPECT_TRUE(manifest.pictures[2].sizeGiven);
  // Sizes may go above 255, unlike next=, speed= and extra=.
  EXPECT_EQ(manifest.pictures[2].width, 300);
  // 256 x 256 counted in 16 bits is 0: a picture without pixel bytes.
  EXPECT_EQ(manifest.pictures[3].height, 256);
}

TEST(Manifest, LinksBeyondTheLastPictureAreWarnedOfAndKept) {
  const Manifest manifest = ParseManifest("a.png next=1\nb.png next=7\n\nc.png next=255\n", "m.txt");
  EXPECT_EQ(manifest.pictures[1].next, 7);
  EXPECT_EQ(manifest.warnings,
            (std::vector<std::string>{
                "m.txt:2: warning: picture 1: links to 7, beyond the last picture 2",
                "m.txt:4: warning: picture 2: links to 255, beyond the last picture 2"}));
}

struct BadManifest {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* text;
  const char* message;  // the whole message, file and line first
};

class ManifestErrors : public testing::TestWithParam<BadManifest> {};

TEST_P(ManifestErrors, NameTheLine) {
  try {
    ParseManifest(GetParam().text, "m.txt");
    // Reached only when nothing was thrown. It ends the test as failed.
    FAIL() << "accepted";
  } catch (const ToolError& error) {
    EXPECT_EQ(error.message, GetParam().message);
    EXPECT_EQ(error.status, ExitFailure);
  }
}

// Each text has one mistake, so the message can come from one rule only. A setting given twice is
// refused even when both values agree, as HeaderExtraTwice shows. NoPictures has no line number in
// its message, because the fault lies in the file as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestErrors,
    testing::Values(
        BadManifest{"NumberAbove255", "a.png speed=256\n",
                    "m.txt:1: speed= needs a number from 0 to 255"},
        BadManifest{"NegativeNumber", "a.png speed=-1\n",
                    "m.txt:1: speed= needs a number from 0 to 255"},
        BadManifest{"MissingNumber", "a.png speed=\n",
                    "m.txt:1: speed= needs a number from 0 to 255"},
        BadManifest{"KeyTwice", "a.png next=1 next=0\nb.png\n", "m.txt:1: next= given twice"},
        BadManifest{"UnknownKey", "a.png sped=1\n",
                    "m.txt:1: unknown setting \"sped=1\" (expected next=, speed=, extra=, "
                    "width=, height=)"},
        BadManifest{"WidthWithoutHeight", "a.png width=4\n",
                    "m.txt:1: width= and height= go together"},
        BadManifest{"WordWithoutKey", "a.png 3\n",
                    "m.txt:1: unknown setting \"3\" (expected next=, speed=, extra=, width=, "
                    "height=)"},
        BadManifest{"QuoteNotClosed", "\"a b.png next=1\n",
                    "m.txt:1: a quoted name is not closed"},
        BadManifest{"QuoteRunsOn", "\"a b\".png\n",
                    "m.txt:1: a blank must follow a quoted name"},
        BadManifest{"UnknownMagic", "magic=QEPv5\na.png\n", "m.txt:1: magic= needs QEPv4 or QEPv3"},
        BadManifest{"TrailingTwice", "trailing=a.bin\ntrailing=b.bin\na.png\n",
                    "m.txt:2: trailing= given twice"},
        BadManifest{"TrailingWithoutName", "trailing=\na.png\n",
                    "m.txt:1: trailing= needs one file name"},
        BadManifest{"NoPixelsWithPixelBytes", "- width=2 height=2\n",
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
