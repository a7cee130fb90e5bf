/*
 * Turns the frames of an animation into palette-indexed pictures that share one palette, and gives
 * them their speeds. SetFromAnimation first makes each pixel either transparent or opaque, then
 * counts the colours in six-bit form: up to 255 are mapped exactly, more go through the quantizer.
 * Both paths hand their colours to PlaceColours, which fills set.palette and tells which entry
 * each colour got, and then append one picture per frame in frame order. Timing comes last,
 * because it counts the finished pictures and may repeat them.
 */
#include "sets/animation_set.h"

#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "cli/tool_error.h"
#include "formats/palette_formats.h"

namespace {

// A colour in the DAC's six bits a component, as one number.
using Colour6 = std::uint32_t;
// Three components of six bits make 18 bits, so a table of this size can be indexed directly by a
// colour.
constexpr std::size_t Colour6Count = std::size_t{1} << 18;
// One past the end of the tables of Colour6Count elements, so it has to be tested for before a
// lookup.
constexpr Colour6 SeeThrough = Colour6Count;  // beyond every colour
constexpr std::size_t Entries = 255;          // entry 0 is for transparency

// Components must already lie in 0 to 63, as a larger one would spill into its neighbour. For
// example (63, 0, 1) gives 63 * 4096 + 1 = 258049.
Colour6 Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Colour6{r} << 12 | Colour6{g} << 6 | b;
}

std::array<std::uint8_t, 3> Unpack(Colour6 c) {
  return {static_cast<std::uint8_t>(c >> 12 & 63), static_cast<std::uint8_t>(c >> 6 & 63),
          static_cast<std::uint8_t>(c & 63)};
}

// The frames with every pixel wholly transparent (alpha 0) or opaque on the matte.
std::vector<std::vector<std::uint8_t>> Flattened(const Animation& animation,
                                                 const std::array<std::uint8_t, 3>& matte) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (const AnimationFrame& frame : animation.frames) {
    std::vector<std::uint8_t> rgba = frame.rgba;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      const unsigned a = rgba[i + 3];
      // A wholly transparent pixel keeps whatever colour bytes it has; later steps look at its
      // alpha first and ignore them.
      if (a == 0 || a == 255) continue;
      for (std::size_t c = 0; c < 3; ++c) {
        // Adding 127 before dividing rounds to the nearest value. Colour 200 with alpha 128 on
        // matte 100 gives (25600 + 12700 + 127) / 255 = 150.
        rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + matte[c] * (255 - a) + 127) / 255);
      }
      rgba[i + 3] = 255;
    }
    frames.push_back(std::move(rgba));
  }
  return frames;
}

// Any alpha but 0 counts as opaque here, so the pixels must have been through Flattened first.
Colour6 PixelColour(const std::uint8_t* rgba) {
  if (rgba[3] == 0) return SeeThrough;
  return Pack(EightBitTo6(rgba[0]), EightBitTo6(rgba[1]), EightBitTo6(rgba[2]));
}

// Gives each colour (at most 255, distinct) its entry, as SetFromAnimation says.
std::vector<std::uint8_t> PlaceColours(const std::vector<Colour6>& colours, Palette& palette) {
  // Two passes: colours found in the default palette claim their entries first, and only then do
  // the others take free ones. In a single pass an unmatched colour could overwrite an entry that
  // a later colour would have matched.
  palette = DefaultPalette;
  // Entry 0 becomes black but is marked as taken, so opaque black still gets an entry of its own.
  palette[0] = palette[1] = palette[2] = 0;
  std::array<bool, 256> taken{};
  taken[0] = true;
  std::vector<std::uint8_t> entries(colours.size(), 0);
  std::vector<std::size_t> unplaced;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto rgb = Unpack(colours[i]);
    // The search starts past the transparent entry, and the lowest match wins if the default
    // palette holds a colour twice.
    std::size_t e = 1;
    while (e < 256 &&
           (taken[e] || !std::equal(rgb.begin(), rgb.end(),
                                    palette.begin() + static_cast<std::ptrdiff_t>(e * 3))))
      ++e;
    if (e == 256) {
      unplaced.push_back(i);
      continue;
    }
    taken[e] = true;
    entries[i] = static_cast<std::uint8_t>(e);
  }
  // Unmatched colours go downwards in the order given. If a match holds 254, the first two of them
  // get 255 and 253.
  std::size_t free = 255;
  for (const std::size_t i : unplaced) {
    while (taken[free]) --free;  // there are as many free entries as colours left
    taken[free] = true;
    entries[i] = static_cast<std::uint8_t>(free);
    const auto rgb = Unpack(colours[i]);
    std::copy(rgb.begin(), rgb.end(), palette.begin() + static_cast<std::ptrdiff_t>(free * 3));
  }
  return entries;
}

// Each colour its own entry; the most used first, among equals the lower number.
void MapExactly(const std::vector<std::vector<std::uint8_t>>& frames,
                const std::vector<std::uint32_t>& uses, AnimationSet& set) {
  std::vector<Colour6> colours;
  for (Colour6 c = 0; c < Colour6Count; ++c) {
    if (uses[c] > 0) colours.push_back(c);
  }
  // The order decides who gets the highest free entries in PlaceColours. The loop above collects
  // colours in ascending order and the stable sort keeps that order among equal counts, so the
  // result is the same on every run.
  std::stable_sort(colours.begin(), colours.end(),
                   [&](Colour6 a, Colour6 b) { return uses[a] > uses[b]; });
  const std::vector<std::uint8_t> entries = PlaceColours(colours, set.palette);
  std::vector<std::uint8_t> entryOf(Colour6Count, 0);
  // Only colours counted in uses get an entry. The counts must therefore come from these same
  // frames, or an uncounted colour would stay at 0 and turn transparent.
  for (std::size_t i = 0; i < colours.size(); ++i) entryOf[colours[i]] = entries[i];
  for (const std::vector<std::uint8_t>& rgba : frames) {
    std::vector<std::uint8_t> pixels(rgba.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const Colour6 c = PixelColour(&rgba[i * 4]);
      pixels[i] = c == SeeThrough ? 0 : entryOf[c];
    }
    set.pictures.push_back(std::move(pixels));
  }
}

// Makes a C library's destroy function part of the deleter's type, so that an owning pointer needs
// no stored function pointer. A unique_ptr doesn't call its deleter for null, so a failed creation
// can be held and tested.
template <typename Object, void (*Destroy)(Object*)>
struct Destroyer {
  void operator()(Object* object) const { Destroy(object); }
};
template <typename Object, void (*Destroy)(Object*)>
using Owned = std::unique_ptr<Object, Destroyer<Object, Destroy>>;

using Rgb = std::array<double, 3>;

Rgb AsRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {static_cast<double>(r), static_cast<double>(g), static_cast<double>(b)};
}

// The squared distance; the root is left out because results are only compared with each other.
double Distance(const Rgb& a, const std::uint8_t* b) {
  double d = 0;
  for (std::size_t c = 0; c < 3; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
  return d;
}

// The palette must not be empty, as its first entry is the starting guess. On a tie the lower
// index stays.
std::size_t Nearest(const std::vector<Rgb>& palette, const std::uint8_t* rgb) {
  std::size_t best = 0;
  double bestDistance = Distance(palette[0], rgb);
  for (std::size_t e = 1; e < palette.size(); ++e) {
    const double d = Distance(palette[e], rgb);
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

// The opaque colours of all frames, each once with how often it appears.
struct ColourCount {
  std::array<std::uint8_t, 3> rgb;
  std::uint32_t count;
};

// Keeps the full eight bits a component, unlike the counts in SetFromAnimation, so that the
// refinement averages the real colours. The order is whatever the hash map yields.
std::vector<ColourCount> OpaqueColours(const std::vector<std::vector<std::uint8_t>>& frames) {
  std::unordered_map<std::uint32_t, std::uint32_t> counts;
  for (const std::vector<std::uint8_t>& rgba : frames) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      if (rgba[i + 3] != 0) ++counts[PackedRgb(rgba[i], rgba[i + 1], rgba[i + 2])];
    }
  }
  std::vector<ColourCount> colours;
  for (const auto& [rgb, count] : counts) {
    // Takes the packed number apart with red from bit 16, green from bit 8 and blue from bit 0;
    // the casts drop the bits above each component.
    colours.push_back({{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb)},
                       count});
  }
  return colours;
}

// Brings a DAC colour back to the eight-bit scale, so that it can be compared with the colours of
// the frames.
Rgb Widened(Colour6 colour) {
  const auto rgb = Unpack(colour);
  return AsRgb(WidenDacComponent(rgb[0]), WidenDacComponent(rgb[1]), WidenDacComponent(rgb[2]));
}

// Means have fractions, so each component is clamped and rounded to a whole eight-bit value before
// it is cut to six bits.
Colour6 InSixBits(const Rgb& rgb) {
  const auto six = [&](std::size_t c) {
    return EightBitTo6(static_cast<std::uint8_t>(std::lround(std::clamp(rgb[c], 0.0, 255.0))));
  };
  return Pack(six(0), six(1), six(2));
}

// Lloyd's rounds: each entry moves to the mean of the colours nearest it, which lowers the plain
// red-green-blue error the pictures are seen with, and is then held to the DAC's six bits, so
// that the next round assigns the colours by what the display will show.
std::vector<Colour6> Refined(std::vector<Rgb> palette, const std::vector<ColourCount>& colours) {
  // All rounds are run, with no test for an early end. Each compares every colour with every
  // entry: 10000 colours and 255 entries make 2.55 million distances a round.
  constexpr int Rounds = 16;
  // The starting entries are held to six bits too, so that the first round already assigns by
  // displayable colours.
  for (Rgb& entry : palette) entry = Widened(InSixBits(entry));
  for (int round = 0; round < Rounds; ++round) {
    std::vector<Rgb> sums(palette.size(), Rgb{});
    std::vector<double> weights(palette.size(), 0);
    for (const ColourCount& colour : colours) {
      const std::size_t e = Nearest(palette, colour.rgb.data());
      // Each colour pulls in proportion to its pixels: a component of 10 seen three times and 20
      // seen once average to 50 / 4 = 12.5.
      for (std::size_t c = 0; c < 3; ++c) sums[e][c] += static_cast<double>(colour.rgb[c]) * colour.count;
      weights[e] += colour.count;
    }
    for (std::size_t e = 0; e < palette.size(); ++e) {
      // An entry that no colour is nearest to stays where it is, which avoids a division by zero
      // and lets it win colours in a later round.
      if (weights[e] == 0) continue;
      Rgb mean{};
      for (std::size_t c = 0; c < 3; ++c) mean[c] = sums[e][c] / weights[e];
      palette[e] = Widened(InSixBits(mean));
    }
  }
  std::vector<Colour6> entries;
  for (const Rgb& rgb : palette) {
    const Colour6 colour = InSixBits(rgb);
    // Different entries can end on the same six-bit colour. PlaceColours needs distinct ones, so
    // repeats are dropped and the result may be shorter than the palette passed in.
    if (std::find(entries.begin(), entries.end(), colour) == entries.end()) entries.push_back(colour);
  }
  return entries;
}

// Every pixel in the entry of the nearest colour.
void MapToNearest(const std::vector<std::vector<std::uint8_t>>& frames,
                  const std::vector<Colour6>& colours, const std::vector<ColourCount>& seen,
                  AnimationSet& set) {
  const std::vector<std::uint8_t> entries = PlaceColours(colours, set.palette);
  std::vector<Rgb> shown;
  // shown, colours and entries run in parallel, so the index found by Nearest in shown also picks
  // the palette entry.
  for (const Colour6 colour : colours) shown.push_back(Widened(colour));
  // The nearest entry is searched once per distinct colour instead of once per pixel.
  std::unordered_map<std::uint32_t, std::uint8_t> entryOf;
  for (const ColourCount& colour : seen) {
    entryOf[PackedRgb(colour.rgb[0], colour.rgb[1], colour.rgb[2])] =
        entries[Nearest(shown, colour.rgb.data())];
  }
  for (const std::vector<std::uint8_t>& rgba : frames) {
    std::vector<std::uint8_t> pixels(rgba.size() / 4, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint8_t* p = &rgba[i * 4];
      // Transparent pixels keep the 0 they were filled with. seen must have been counted from
      // these same frames, since at throws for a colour it doesn't know.
      if (p[3] != 0) pixels[i] = entryOf.at(PackedRgb(p[0], p[1], p[2]));
    }
    set.pictures.push_back(std::move(pixels));
  }
}

// One palette for all frames. The quantizer chooses it; without dithering the choice is refined
// for the DAC's six bits and each pixel takes the nearest entry, with dithering the quantizer
// spreads the difference itself, its palette held to six bits.
void MapByQuantizer(std::vector<std::vector<std::uint8_t>>& frames, std::uint32_t width,
                    std::uint32_t height, bool dither, AnimationSet& set) {
  const Owned<liq_attr, &liq_attr_destroy> attributes(liq_attr_create());
  const bool anyTransparent = std::any_of(frames.begin(), frames.end(), [](const auto& rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
      if (rgba[i] == 0) return true;
    }
    return false;
  });
  // A transparent entry of its own besides 255 colours.
  liq_set_max_colors(attributes.get(), anyTransparent ? 256 : 255);
  // Makes the quantizer ignore the two lowest bits of each component, leaving six. Without
  // dithering it may choose freely, because Refined does the rounding.
  if (dither) liq_set_min_posterization(attributes.get(), 2);
  // The library's image refers to the frame's pixels without owning them, so the frame must stay
  // alive and unchanged while the image is in use.
  const auto image = [&](std::vector<std::uint8_t>& rgba) {
    return Owned<liq_image, &liq_image_destroy>(liq_image_create_rgba(
        attributes.get(), rgba.data(), static_cast<int>(width), static_cast<int>(height), 0));
  };
  const Owned<liq_histogram, &liq_histogram_destroy> histogram(
      liq_histogram_create(attributes.get()));
  // All frames go into one histogram before anything is quantized; that is what makes the palette
  // fit them together.
  for (std::vector<std::uint8_t>& rgba : frames) {
    const auto frame = image(rgba);
    if (!frame || liq_histogram_add_image(histogram.get(), attributes.get(), frame.get()) != LIQ_OK) {
      throw ToolError{"the colours could not be reduced"};
    }
  }
  liq_result* made = nullptr;
  if (liq_histogram_quantize(histogram.get(), attributes.get(), &made) != LIQ_OK) {
    throw ToolError{"the colours could not be reduced"};
  }
  const Owned<liq_result, &liq_result_destroy> result(made);
  set.quantized = true;
  // The palette belongs to result, which therefore has to live as long as chosen is read.
  const liq_palette* chosen = liq_get_palette(result.get());
  if (!dither) {
    std::vector<Rgb> start;
    for (unsigned i = 0; i < chosen->count; ++i) {
      const liq_color& c = chosen->entries[i];
      // The quantizer's transparent entry is skipped, or its colour would compete for opaque
      // pixels.
      if (c.a != 0) start.push_back(AsRgb(c.r, c.g, c.b));
    }
    start.resize(std::min(start.size(), Entries));
    const std::vector<ColourCount> seen = OpaqueColours(frames);
    MapToNearest(frames, Refined(std::move(start), seen), seen, set);
    return;
  }
  liq_set_dithering_level(result.get(), 1.0f);
  std::vector<Colour6> colours;
  std::array<int, 256> colourOf{};  // the quantizer's entry as an index into colours, or -1
  for (unsigned i = 0; i < chosen->count; ++i) {
    const liq_color& c = chosen->entries[i];
    const Colour6 colour =
        c.a == 0 ? SeeThrough : Pack(EightBitTo6(c.r), EightBitTo6(c.g), EightBitTo6(c.b));
    const auto known = std::find(colours.begin(), colours.end(), colour);
    // For a new colour, known is the end, so the index is the place the next line fills. It must
    // be computed before the push, which may invalidate known. Quantizer entries that agree in six
    // bits share one index.
    colourOf[i] = colour == SeeThrough ? -1 : static_cast<int>(known - colours.begin());
    if (colour != SeeThrough && known == colours.end()) colours.push_back(colour);
  }
  colours.resize(std::min(colours.size(), Entries));  // 256 opaque entries would not fit
  const std::vector<std::uint8_t> entries = PlaceColours(colours, set.palette);
  for (std::vector<std::uint8_t>& rgba : frames) {
    const auto frame = image(rgba);
    std::vector<std::uint8_t> pixels(std::size_t{width} * height);
    if (!frame || liq_write_remapped_image(result.get(), frame.get(), pixels.data(), pixels.size()) !=
                      LIQ_OK) {
      throw ToolError{"the colours could not be reduced"};
    }
    for (std::uint8_t& pixel : pixels) {
      const int colour = colourOf[pixel];
      // Turns the quantizer's index into the palette entry. Colours cut off by the resize above
      // fall to the last one kept: with 256 distinct opaque colours, index 255 becomes 254.
      pixel = colour < 0 ? 0 : entries[std::min(static_cast<std::size_t>(colour), colours.size() - 1)];
    }
    set.pictures.push_back(std::move(pixels));
  }
}

void Time(const Animation& animation, const ColourChoices& choices, std::size_t maxPictures,
          const std::string& name, AnimationSet& set) {
  std::vector<std::uint64_t> delays;
  for (const AnimationFrame& frame : animation.frames) delays.push_back(frame.delay_us);
  if (!choices.keepDelays) {
    set.timing = NearestChainSpeed(delays);
    set.speeds.assign(set.pictures.size(), set.timing.speed);
    return;
  }
  const std::vector<std::uint32_t> ticks = TicksForDelays(delays);
  std::uint64_t total = 0;
  for (const std::uint32_t t : ticks) total += t;
  // Checked before any picture is copied, so a very long delay is refused without first filling
  // memory. The sum has 64 bits, so adding 32-bit ticks doesn't wrap it.
  if (total > maxPictures) {
    throw ToolError{name + ": keeping the delays takes " + std::to_string(total) +
                    " pictures (one a tick), more than the " + std::to_string(maxPictures) +
                    " one chain can link"};
  }
  std::vector<std::vector<std::uint8_t>> repeated;
  for (std::size_t f = 0; f < ticks.size(); ++f) {
    // Relies on pictures standing one per frame in frame order. Ticks of 2, 1 and 3 turn A, B, C
    // into A, A, B, C, C, C.
    for (std::uint32_t t = 0; t < ticks[f]; ++t) repeated.push_back(set.pictures[f]);
  }
  set.pictures = std::move(repeated);
  set.speeds.assign(set.pictures.size(), 0);
}

}  // namespace

AnimationSet SetFromAnimation(const Animation& animation, const ColourChoices& choices,
                              std::size_t maxPictures, const std::string& name) {
  std::vector<std::vector<std::uint8_t>> frames = Flattened(animation, choices.matte);
  // Counted after flattening, because blending with the matte can create colours that the source
  // doesn't have.
  std::vector<std::uint32_t> uses(Colour6Count, 0);
  for (const std::vector<std::uint8_t>& rgba : frames) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      const Colour6 c = PixelColour(&rgba[i]);
      if (c != SeeThrough) ++uses[c];
    }
  }
  AnimationSet set;
  set.colours = static_cast<std::size_t>(
      std::count_if(uses.begin(), uses.end(), [](std::uint32_t n) { return n > 0; }));
  set.width = static_cast<std::uint16_t>(animation.width);  // at most 255, as imported
  set.height = static_cast<std::uint16_t>(animation.height);
  // The count is of six-bit colours, so frames with thousands of eight-bit shades can still be
  // mapped exactly if these fall together.
  if (set.colours <= Entries) {
    MapExactly(frames, uses, set);
  } else {
    // The quantizer gets the flattened frames in eight bits, not the six-bit colours just counted.
    MapByQuantizer(frames, animation.width, animation.height, choices.dither, set);
  }
  Time(animation, choices, maxPictures, name, set);
  return set;
}
