/*
 * Makes a set from a manifest of indexed PNGs or from an animation, told apart by the input's
 * content. RunBuild reads the whole input, then BuildFromManifest or BuildFromAnimation fills a
 * list of BuiltPicture and a palette, and both end in BuiltSetBytes. The manifest's pictures share
 * one colour table, which the first PNG starts and ReadPicture passes on from line to line, so
 * their order matters. The set is complete in memory before the output is touched; it is then
 * written under its lock, and the palette file after it.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "cli/files.h"
#include "cli/output.h"
#include "cli/printable.h"
#include "cli/progress.h"
#include "cli/tool_error.h"
#include "commands/commands.h"
#include "formats/foreign_images.h"
#include "formats/listed_files.h"
#include "formats/manifest.h"
#include "formats/output_names.h"
#include "formats/png_io.h"
#include "pictures/set_codec.h"
#include "sets/animation_import.h"
#include "sets/animation_set.h"
#include "sets/stage_view.h"

namespace {

// The animation's options are listed again in AnimationOptionGiven. A new one must be added there
// too, or a manifest would take it without a word.
constexpr std::array<std::string_view, 8> ValueOptions = {
    "-o", "--palette-out", "--crop", "--fit", "--scale", "--resample", "--frames", "--matte"};
constexpr std::array<std::string_view, 4> FlagOptions = {"--every-image", "--dither",
                                                         "--keep-delays", "--allow-outside"};
constexpr Options TakenOptions{ValueOptions, FlagOptions};

// The most pixel bytes a record holds: its count is 16 bits.
constexpr std::uint32_t MaxStoredPixels = 65535;

// One record before it is encoded, the same for both ways of building. pixels can be empty while
// the sides are not: that is what a FILE of "-" makes.
struct BuiltPicture {
  std::uint16_t width = 0;  // as the record declares them
  std::uint16_t height = 0;
  std::uint8_t next = 0, speed = 0, extra = 0;
  std::vector<std::uint8_t> pixels;  // the record's pixel bytes
};

// The manifest's pictures are indices of one colour table, the first PNG's.
struct ColourTable {
  // Named in the message about a colour without a match; it stays the first PNG even when a longer
  // table takes over.
  std::string file;
  // Three bytes an entry, red, green and blue, so the number of entries is the size divided by 3.
  std::vector<std::uint8_t> rgb;
};

// Where the manifest's names may lead, and the manifest's own name.
struct Listing {
  std::string manifestName;
  bool allowOutside = false;
};

// The path of a file the manifest names; its problems are reported at the manifest's line.
std::string ListedPath(const Listing& listing, const std::string& file, const std::string& where) {
  try {
    return ListedFilePath(listing.manifestName, file, listing.allowOutside);
  } catch (const ToolError& error) {
    throw ToolError{where + error.message};
  }
}

// A file the manifest names; its problems are reported at the manifest's line.
std::vector<std::uint8_t> ReadListedFile(const std::string& file, const std::string& where) {
  try {
    return ReadFileBytes(file);
  } catch (const ToolError& error) {
    // The new error has the default status 1, so a usage error from below, such as the one for an
    // empty name, also counts as a problem of the manifest.
    throw ToolError{where + error.message};
  }
}

// Appended piece by piece: the chain of temporaries draws a false -Wrestrict from GCC 12 in
// Release builds.
std::string ColourText(const std::vector<std::uint8_t>& rgb, std::size_t index) {
  std::string text = "(";
  // Entry 5 is bytes 15, 16 and 17. The index must lie within the table, which RemapOnto checks
  // before it asks for this text.
  text += std::to_string(rgb[index * 3]);
  text += ", ";
  text += std::to_string(rgb[index * 3 + 1]);
  text += ", ";
  text += std::to_string(rgb[index * 3 + 2]);
  text += ")";
  return text;
}

// Each index becomes the reference's: the same index where both tables give it the same colour,
// else the first reference entry of exactly that colour. A colour the reference lacks is refused,
// as a nearest match would silently change the picture.
void RemapOnto(const ColourTable& reference, PngImage& image, const std::string& file,
               const std::string& where) {
  const std::size_t own = image.plte.size() / 3;
  const std::size_t known = reference.rgb.size() / 3;
  // Compares the three bytes of two entries without checking bounds: ref must be below known and
  // index below own, which the code below tests first.
  const auto same = [&](std::size_t ref, std::size_t index) {
    return std::equal(image.plte.begin() + static_cast<std::ptrdiff_t>(index * 3),
                      image.plte.begin() + static_cast<std::ptrdiff_t>(index * 3 + 3),
                      reference.rgb.begin() + static_cast<std::ptrdiff_t>(ref * 3));
  };
  // What each pixel value becomes, with -1 for one not met yet. The search runs once for each
  // value used rather than for each pixel, and a colour that no pixel uses is not looked for, so
  // it cannot cause a refusal.
  std::array<int, 256> map{};
  map.fill(-1);
  for (std::uint8_t& pixel : image.pixels) {
    int& target = map[pixel];
    if (target < 0) {
      if (pixel >= own) {
        throw ToolError{where + file + ": a pixel has colour " + std::to_string(pixel) +
                        ", beyond its " + std::to_string(own) + "-entry colour table"};
      }
      // The pixel's own index is tried first, so equal tables leave the picture as it is even
      // where a colour occurs twice. With one colour at entries 2 and 7 of both tables, pixel 7
      // stays 7, where a search from 0 would make it 2.
      std::size_t ref = pixel;
      if (ref >= known || !same(ref, pixel)) {
        ref = 0;
        while (ref < known && !same(ref, pixel)) ++ref;
      }
      if (ref == known) {
        throw ToolError{where + file + ": colour " + std::to_string(pixel) + " " +
                        ColourText(image.plte, pixel) + " is not in the colour table of " +
                        reference.file + ", the manifest's first PNG"};
      }
      target = static_cast<int>(ref);  // below 256: reference tables come from PLTE chunks
    }
    pixel = static_cast<std::uint8_t>(target);
  }
}

// Each side is judged by itself and the picture is built all the same. A width of 300 is kept in
// the record, while the warning tells that the editor draws from 300 mod 256, which is 44.
void WarnOfWideSides(const BuiltPicture& picture, std::size_t position, const std::string& where) {
  for (const auto& [side, value] :
       {std::pair{"width", picture.width}, std::pair{"height", picture.height}}) {
    if (value > QepMaxPictureSide) {
      PrintError(where + "warning: picture " + std::to_string(position) + ": " + side + " " +
                 std::to_string(value) + " above 255: the editor draws it from its " + side +
                 " mod 256");
    }
  }
}

// A file the manifest names again is decoded once.
using DecodedFiles = std::map<std::string, PngImage>;

// Makes one manifest line into a record: path, decoding, pixel count, then colour table. reference
// is empty until the first PNG has come. A line without pixels returns before it is touched, so
// the PNG that sets the table need not be on the first line.
BuiltPicture ReadPicture(const ManifestPicture& entry, const Listing& listing,
                         std::optional<ColourTable>& reference, DecodedFiles& decoded) {
  const std::string where = listing.manifestName + ":" + std::to_string(entry.line) + ": ";
  BuiltPicture picture{entry.width, entry.height, entry.next, entry.speed, entry.extra, {}};
  if (entry.file == NoPixelsFile) return picture;

  const std::string file = ListedPath(listing, entry.file, where);
  auto known = decoded.find(file);
  if (known == decoded.end()) {
    const std::vector<std::uint8_t> bytes = ReadListedFile(file, where);
    try {
      known = decoded.emplace(file, DecodePng(bytes, file, MaxStoredPixels)).first;
    } catch (const ToolError& error) {
      throw ToolError{where + error.message};
    }
  }
  // A copy, since remapping changes the pixels and the end of this function moves them out, while
  // the decoded image must stay as the file has it for the next line that names it.
  PngImage image = known->second;
  if (!image.IsIndexed()) throw ToolError{where + file + " is " + image.Kind() + ", not indexed"};
  // Multiplied in 64 bits: 65,536 x 65,536 would be 0 in 32.
  const std::uint64_t count = std::uint64_t{image.width} * image.height;
  if (entry.sizeGiven) {
    // With a size given, the PNG only carries the bytes and its own sides do not matter. 300 x 300
    // is 90,000 pixels, of which a 16-bit count keeps 24,464, and the PNG must hold exactly that
    // many.
    const std::uint16_t stored = QepPixelCount(entry.width, entry.height);
    if (count != stored) {
      throw ToolError{where + file + " holds " + std::to_string(count) + " pixels, not the " +
                      std::to_string(stored) + " that width=" + std::to_string(entry.width) +
                      " height=" + std::to_string(entry.height) + " stores"};
    }
  } else {
    // Without a size the record declares the PNG's own sides, and a count that does not fit 16
    // bits is refused rather than wrapped.
    if (count > MaxStoredPixels) {
      throw ToolError{where + file + " is " + std::to_string(image.width) + " x " +
                      std::to_string(image.height) + ", more than the " +
                      std::to_string(MaxStoredPixels) + " pixels a picture holds"};
    }
    picture.width = static_cast<std::uint16_t>(image.width);  // both below 65536 by the count
    picture.height = static_cast<std::uint16_t>(image.height);
  }
  // The first PNG keeps its indices as they are; those after it are fitted to its table.
  if (!reference) {
    reference = ColourTable{file, image.plte};
  } else {
    // Tables cut after their highest index, as exports write them, are one table.
    if (image.plte.size() > reference->rgb.size() &&
        std::equal(reference->rgb.begin(), reference->rgb.end(), image.plte.begin())) {
      // The old table is the exact start of the new one, so indices already given keep their
      // colours. With 4 entries known and a PNG of 10 that begins with the same 4, entries 4 to 9
      // can be matched from now on.
      reference->rgb = image.plte;
    }
    RemapOnto(*reference, image, file, where);
  }
  picture.pixels = std::move(image.pixels);
  return picture;
}

std::vector<std::uint8_t> BuiltSetBytes(const Manifest& manifest,
                                        const std::vector<BuiltPicture>& pictures,
                                        std::span<const std::uint8_t> trailing) {
  SetModel set;  // at most 65535 pictures: the manifest checks it
  set.magic = manifest.magic;
  set.headerExtra = manifest.headerExtra;
  set.trailing = trailing;
  for (const BuiltPicture& picture : pictures) {
    set.records.push_back(
        {picture.width, picture.height, picture.next, picture.speed, picture.extra, picture.pixels});
  }
  return SetFileBytes(set);
}

std::vector<std::uint8_t> ReadManifestSet(const Listing& listing,
                                          std::span<const std::uint8_t> text, Palette& palette) {
  const std::string& manifestName = listing.manifestName;
  const Manifest manifest =
      ParseManifest({reinterpret_cast<const char*>(text.data()), text.size()}, manifestName);
  for (const std::string& warning : manifest.warnings) PrintError(Printable(warning));

  std::vector<BuiltPicture> pictures;
  // Lives through the whole loop, as it binds all later pictures, and afterwards becomes the
  // palette.
  std::optional<ColourTable> reference;
  DecodedFiles decoded;
  Progress progress("build", "pictures", manifest.pictures.size());
  std::size_t beyondStage = 0;
  std::string firstBeyondStage;
  for (const ManifestPicture& entry : manifest.pictures) {
    pictures.push_back(ReadPicture(entry, listing, reference, decoded));
    // Positions count from 0, so the picture just added is at size() - 1.
    WarnOfWideSides(pictures.back(), pictures.size() - 1,
                    manifestName + ":" + std::to_string(entry.line) + ": ");
    const BuiltPicture& built = pictures.back();
    // The count goes up only for a picture beyond the stage, and the comparison sees its old
    // value, so the sides kept for the single warning after the loop are those of the first such
    // picture.
    if (BeyondStage(built.width, built.height) && beyondStage++ == 0) {
      firstBeyondStage = PictureSides(pictures.size() - 1, built.width, built.height);
    }
    progress.Step(pictures.size());
  }
  if (beyondStage > 0) {
    PrintError(manifestName + ": warning: " + BeyondStageText(beyondStage, firstBeyondStage));
  }
  std::vector<std::uint8_t> trailing;
  if (!manifest.trailingFile.empty()) {
    const std::string where = manifestName + ":" + std::to_string(manifest.trailingLine) + ": ";
    trailing = ReadListedFile(ListedPath(listing, manifest.trailingFile, where), where);
  }
  palette = DefaultPalette;
  if (reference) {
    // Starts as zeros, so entries beyond the table stay black. A table of 4 entries fills the
    // first 12 bytes, and the smaller of the two sizes keeps the copy inside both arrays.
    Rgb8Palette rgb{};
    std::copy_n(reference->rgb.begin(), std::min(reference->rgb.size(), rgb.size()), rgb.begin());
    palette = NarrowPalette(rgb);
  }
  return BuiltSetBytes(manifest, pictures, trailing);
}

// The set a manifest describes, every picture read and checked before anything is written, and
// the palette of its PNGs (the editor's default without any). What its lines say is shown with
// their control bytes escaped: a file that is no manifest at all comes this way too.
std::vector<std::uint8_t> BuildFromManifest(const Listing& listing,
                                            std::span<const std::uint8_t> text, Palette& palette) {
  try {
    return ReadManifestSet(listing, text, palette);
  } catch (const ToolError& error) {
    // Errors of the manifest all leave through here, so their text is escaped in one place. Unlike
    // the handlers that add the line, this one keeps the status.
    throw ToolError{Printable(error.message), error.status};
  }
}

// One chain through the frames, each picture linking the next and the last back to the first.
// A link is one byte, so a chain can reach positions 0 to 255 only.
constexpr std::size_t MostChainedPictures = 256;

// Decoding stops here whatever the file declares: 2^27 canvas pixels, half a gigabyte of frames.
constexpr std::uint64_t MostDecodedPixels = std::uint64_t{1} << 27;

std::array<std::uint8_t, 3> ParseMatte(std::string_view text) {
  const std::string_view digits = text.starts_with('#') ? text.substr(1) : text;
  std::array<std::uint8_t, 3> rgb{};
  // Tested before std::stoi sees the text, as that takes a sign or leading blanks and would read
  // "+F" as 15. The cast is needed because isxdigit is undefined for a negative char.
  const bool hex = digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  });
  if (!hex) {
    throw UsageError("--matte needs a colour as RRGGBB in hexadecimal, such as #FFFFFF, not \"" +
                     std::string(text) + "\"");
  }
  for (std::size_t c = 0; c < 3; ++c) {
    // FF8000 is cut into FF, 80 and 00, which are 255, 128 and 0. Two hexadecimal digits are at
    // most 255, so the cast loses nothing.
    rgb[c] = static_cast<std::uint8_t>(std::stoi(std::string(digits.substr(c * 2, 2)), nullptr, 16));
  }
  return rgb;
}

// import says which frames are read and at what size, for ImportAnimation; colours says how they
// become a palette and a chain, for SetFromAnimation.
struct AnimationOptions {
  ImportChoices import;
  ColourChoices colours;
};

// An option left out keeps the default of its field. RunBuild calls this before it knows what the
// input is, so a malformed value is a usage error for a manifest too, and is told before any file
// is read.
AnimationOptions ReadAnimationOptions(const Arguments& arguments) {
  AnimationOptions options;
  options.import.reading.everyImage = arguments.Has("--every-image");
  SizeRequest& size = options.import.size;
  if (const auto crop = arguments.Value("--crop")) size.crop = ParseCrop(*crop);
  if (const auto fit = arguments.Value("--fit")) size.fit = ParseSides(*fit, "--fit");
  if (const auto scale = arguments.Value("--scale")) size.scale = ParseScale(*scale);
  // Both settle the final size. --crop goes with either, as it is applied before them.
  if (size.fit && size.scale) throw UsageError("--fit and --scale do not go together");
  if (const auto resample = arguments.Value("--resample")) size.resampler = ParseResampler(*resample);
  if (const auto frames = arguments.Value("--frames")) options.import.frames = ParseFrameRange(*frames);
  options.colours.dither = arguments.Has("--dither");
  if (const auto matte = arguments.Value("--matte")) options.colours.matte = ParseMatte(*matte);
  options.colours.keepDelays = arguments.Has("--keep-delays");
  return options;
}

// The options that only an animation takes, given to a manifest.
std::optional<std::string> AnimationOptionGiven(const Arguments& arguments) {
  // Gives the first one found, options with a value before flags, to be named in the usage error.
  // --palette-out and --allow-outside are left out because a manifest takes them.
  for (const char* option : {"--crop", "--fit", "--scale", "--resample", "--frames", "--matte"}) {
    if (arguments.Value(option)) return option;
  }
  for (const char* flag : {"--every-image", "--dither", "--keep-delays"}) {
    if (arguments.Has(flag)) return flag;
  }
  return std::nullopt;
}

void ReportTiming(const AnimationSet& set, const std::string& name) {
  const ChainSpeed& timing = set.timing;
  // Without a duration there is nothing to compare with, and the division below would be by zero.
  if (timing.animation_us == 0) return;
  // The difference as a part of the animation's time: a turn of 1,100,000 us against 1,000,000
  // gives 0.1, told as 10% longer. Both become double before they are subtracted, so a shorter
  // turn gives a negative number. Up to 2% either way passes without a warning.
  const double off = (static_cast<double>(timing.turn_us) - static_cast<double>(timing.animation_us)) /
                     static_cast<double>(timing.animation_us);
  if (std::abs(off) <= 0.02) return;
  // Adding 500 before the division rounds to the nearest millisecond: 83,500 us is shown as 84 ms.
  PrintError(name + ": warning: at speed " + std::to_string(timing.speed) + " a turn lasts " +
             std::to_string((timing.turn_us + 500) / 1000) + " ms, " +
             std::to_string(std::lround(std::abs(off) * 100)) + "% " +
             (off > 0 ? "longer" : "shorter") + " than the animation's " +
             std::to_string((timing.animation_us + 500) / 1000) +
             " ms; --keep-delays repeats pictures to keep each frame's delay");
}

// The set an animation makes, and its palette.
std::vector<std::uint8_t> BuildFromAnimation(const std::string& name,
                                             std::span<const std::uint8_t> bytes,
                                             const AnimationOptions& options, Palette& palette) {
  // The import gets the limits for a side, for the pictures and for the pixels decoded.
  // SetFromAnimation is given the picture limit again, because with --keep-delays one frame can
  // become several pictures.
  const Animation animation = ImportAnimation(
      bytes, name, options.import, {QepMaxPictureSide, MostChainedPictures, MostDecodedPixels});
  AnimationSet set = SetFromAnimation(animation, options.colours, MostChainedPictures, name);
  std::vector<BuiltPicture> pictures;
  for (std::size_t p = 0; p < set.pictures.size(); ++p) {
    // Three pictures get the links 1, 2 and 0. With 256 of them the highest link is 255, so the
    // cast to a byte keeps it. The pixels are moved out of set, which is afterwards used only for
    // its other fields.
    const bool last = p + 1 == set.pictures.size();
    pictures.push_back({set.width, set.height, static_cast<std::uint8_t>(last ? 0 : p + 1),
                        set.speeds[p], 0, std::move(set.pictures[p])});
  }
  if (set.quantized) {
    PrintError(name + ": note: " + std::to_string(set.colours) +
               " colours, reduced to the 255 a palette holds beside colour 0" +
               (options.colours.dither ? "" : "; --dither spreads the difference"));
  }
  // With --keep-delays the repeated pictures carry the timing, so there is no single speed to
  // compare.
  if (!options.colours.keepDelays) ReportTiming(set, name);
  // The pictures all have the set's one size, so a single warning covers them.
  if (BeyondStage(set.width, set.height)) {
    PrintError(name + ": warning: the pictures are " + std::to_string(set.width) + " x " +
               std::to_string(set.height) + ", larger than " + StageText());
  }
  palette = set.palette;
  // A default Manifest supplies the magic and the header's extra bytes, and nothing follows the
  // last record.
  return BuiltSetBytes(Manifest{}, pictures, {});
}

int RunBuild(std::span<const std::string> words) {
  const Arguments arguments = ParseArguments(words, TakenOptions);
  RequirePositional(arguments, 1, "MANIFEST");
  const auto output = arguments.Value("-o");
  if (!output) throw UsageError("missing -o SET");
  // Caught here because the write would refuse an empty name only after the whole build.
  if (output->empty()) throw UsageError("empty file name");
  RequireOutputFormat(*output, "QEP set", "build");
  const auto paletteOut = arguments.Value("--palette-out");
  const AnimationOptions options = ReadAnimationOptions(arguments);
  const std::string& inputName = arguments.positional[0];
  // The input is told by its content: an animation by its signature, else a manifest.
  const std::vector<std::uint8_t> input = ReadFileBytes(inputName);
  const bool animation = DetectAnimation(input) != AnimationKind::None;
  if (!animation) {
    // Looked at before the options, or a JPEG given with --fit would be told that the option needs
    // an animation instead of how to convert the image.
    if (const auto foreign = ForeignImageAdvice(input, inputName)) throw ToolError{*foreign};
    if (const auto option = AnimationOptionGiven(arguments)) {
      throw UsageError(*option + " goes with an animated GIF or PNG");
    }
  }
  // Filled by whichever build runs: each assigns it before it returns.
  Palette palette{};
  const std::vector<std::uint8_t> set =
      animation ? BuildFromAnimation(inputName, input, options, palette)
                : BuildFromManifest({inputName, arguments.Has("--allow-outside")}, input, palette);
  // The set's records hold indices and no colours, so an editor started with another palette would
  // show the pictures differently.
  if (animation && !paletteOut && palette != DefaultPalette) {
    PrintError("note: the set's colours are not all in the default palette; --palette-out PAL "
               "writes the palette to start the editor with");
  }
  {
    // The block ends the lock before the palette is written. Nothing is read from the old set, so
    // holding the lock for the write alone is enough to keep it from falling between another
    // locked writer's read and save.
    const SetWriterLock lock(*output);
    WriteFileBytes(*output, set);
  }
  // Written last, so no palette file appears for a set that could not be written; if this write
  // fails, the new set is already in place.
  if (paletteOut) WriteFileBytes(*paletteOut, palette);
  return ExitOk;
}

// The limits are written out by hand here: 65,535 pixels is MaxStoredPixels, 256 pictures
// MostChainedPictures, 2^27 pixels MostDecodedPixels, 2% the bound in ReportTiming and 5 seconds
// LockPatience_ms in files.cpp. Whoever changes one of them must change this text too.
constexpr std::string_view Help = R"(usage: qeptool build MANIFEST -o SET [--palette-out PAL] [--allow-outside]
       qeptool build ANIMATION.gif|ANIMATION.png -o SET [--palette-out PAL] [--every-image]
                     [--keep-delays] [--crop WxH+X+Y] [--fit WxH | --scale F]
                     [--resample pixel|area] [--frames A-B] [--dither] [--matte RRGGBB]

The input is told by its content: a GIF or a PNG is an animation, anything else a manifest.

The manifest lists one picture a line, in position order:

  FILE next=N speed=S extra=E

FILE is an indexed PNG (1, 2, 4 or 8 bits a pixel) of at most 65,535 pixels, relative to the
manifest's folder; a name with blanks, '#', '"' or '\' stands in double quotes, with '\' before a
'"' or '\' in it. Its palette indices become the picture's pixels. The pictures are indices of one
colour table, the first PNG's: a PNG whose table differs is remapped onto it by exact colour, and
refused, with the colour named, where a colour it uses is not in the first PNG's table.

next, speed and extra are 0 when left out. A link beyond the last picture, or a side above 255, is
built with a warning, as "qeptool check" warns of it. A FILE of "-" with "width=W height=H" is a
picture without pixel bytes (W x H counted in 16 bits is 0). A PNG with "width=W height=H" holds
the pixel bytes of a picture that declares W x H but whose pixel count wrapped (W x H modulo
65,536 of them, in order). '#' starts a comment. Set-wide lines, each at most once:

  header-extra=HEX8    the header's four extra bytes in file order (default 00000000)
  magic=QEPv3          the magic to write (default QEPv4)
  trailing= FILE       bytes to write after the last record

"qeptool export --png" writes such a manifest, and build gives back the set byte for byte.
--palette-out PAL writes the colour table as the editor's 768-byte file (entries the PNGs do
not list black; without any PNG, the editor's default palette).
Every FILE (pictures and trailing=) is a relative name inside the manifest's folder: an absolute
name, one with "..", or one that leads outside the folder through a symbolic link is refused with
its line, unless --allow-outside is given (for a manifest of your own); a folder, a FIFO or a
device is refused always. A manifest that came with a download cannot copy your other files into
a set you then share.

MANIFEST "-" is standard input (its FILEs then relative to the current folder), SET "-" standard
output. Any problem (a missing file, a PNG that is not indexed, a colour that has no match, a
malformed line) is reported with the manifest line, and no output file is written.

An existing SET is replaced as the editor saves, after waiting (5 seconds at most) for an editor
or another qeptool writing it.

From an animated GIF or PNG (a still PNG is one frame), each frame becomes a picture as viewers
show it, composited with the frames before as the file says. A GIF image without a delay is drawn
into the next frame (except in a looping GIF where no image has one), and a delay of 0 or 1
hundredths is 10. The pictures form one chain from picture 0, all at the one speed whose turn is
nearest to the animation's; a warning says when that is more than 2% off. A frame reaching beyond
the canvas is clipped, with a warning. Pixels of alpha 0 become colour 0; the others are laid on
black or the matte. The colours go into one palette, entry 0 kept for transparency: colours of
the editor's default palette keep their entries, the others take free ones; more than 255 are
reduced to 255 by libimagequant.
  --palette-out PAL      writes that palette as the editor's 768-byte file, for "qepedit SET PAL"
  --every-image          every GIF image a frame, also those without a delay
  --keep-delays          each frame as many pictures of speed 0 as its delay has ticks (at most
                         256 pictures in all), rather than one speed for the chain
  --crop WxH+X+Y         only that part of the canvas (before fitting or scaling)
  --fit WxH              as large as fits W x H, keeping the aspect ratio
  --scale F              both sides times F
  --resample pixel|area  whole-pixel steps (pixel art) or area averaging (photographs); chosen
                         from the first frame when not given
  --frames A-B           frames A to B, counted from 0
  --dither               error diffusion where colours are reduced
  --matte RRGGBB         what partly transparent pixels are laid on (default black, the stage's)
A canvas wider or taller than 255, or more than 256 frames, is refused with the option that builds
it; so is decoding more than 2^27 canvas pixels in all. Pictures larger than the 138 x 85 the
stage shows whole are built with a warning. Other image formats (JPEG, BMP, WebP, TIFF, ICO, ...)
are refused with a line saying how to convert them.

Exit status: 0 written; 1 a problem with the manifest, its pictures or the animation, SET stayed
in use, or SET cannot be written; 2 wrong usage.
)";

}  // namespace

// TakenOptions is also what RunBuild parses with, so the options listed for the command and those
// it accepts stay the same.
const Command BuildCommand{
    "build", "make a set from indexed PNG files listed in a manifest, or from an animation", Help,
    RunBuild, TakenOptions};
