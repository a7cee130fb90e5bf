#include "sets/animation_set.h"

#include <algorithm>
#include <numeric>

#include "formats/palette_formats.h"
#include "sets/timing.h"

namespace {

// A colour in the DAC's six bits a component, as one number.
using Colour6 = std::uint32_t;
constexpr std::size_t Colour6Count = std::size_t{1} << 18;

Colour6 Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Colour6{r} << 12 | Colour6{g} << 6 | b;
}

std::array<std::uint8_t, 3> Unpack(Colour6 c) {
  return {static_cast<std::uint8_t>(c >> 12 & 63), static_cast<std::uint8_t>(c >> 6 & 63),
          static_cast<std::uint8_t>(c & 63)};
}

// Below half opacity a pixel counts as transparent.
constexpr std::uint8_t OpaqueFrom = 128;
constexpr Colour6 SeeThrough = Colour6Count;  // beyond every colour

Colour6 PixelColour(const std::uint8_t* rgba) {
  if (rgba[3] < OpaqueFrom) return SeeThrough;
  return Pack(EightBitTo6(rgba[0]), EightBitTo6(rgba[1]), EightBitTo6(rgba[2]));
}

unsigned Distance(Colour6 a, Colour6 b) {
  const auto x = Unpack(a);
  const auto y = Unpack(b);
  unsigned d = 0;
  for (int c = 0; c < 3; ++c) {
    const int delta = x[static_cast<std::size_t>(c)] - y[static_cast<std::size_t>(c)];
    d += static_cast<unsigned>(delta * delta);
  }
  return d;
}

}  // namespace

AnimationSet SetFromAnimation(const Animation& animation) {
  const std::size_t area = std::size_t{animation.width} * animation.height;
  std::vector<std::uint32_t> uses(Colour6Count, 0);
  for (const AnimationFrame& frame : animation.frames) {
    for (std::size_t i = 0; i < area; ++i) {
      const Colour6 c = PixelColour(&frame.rgba[i * 4]);
      if (c != SeeThrough) ++uses[c];
    }
  }
  std::vector<Colour6> colours;
  for (Colour6 c = 0; c < Colour6Count; ++c) {
    if (uses[c] > 0) colours.push_back(c);
  }
  AnimationSet set;
  set.colours = colours.size();
  // The most used first; among equals, the lower number.
  std::stable_sort(colours.begin(), colours.end(),
                   [&](Colour6 a, Colour6 b) { return uses[a] > uses[b]; });
  constexpr std::size_t Entries = 255;  // entry 0 is for transparency
  const std::vector<Colour6> kept(
      colours.begin(),
      colours.begin() + static_cast<std::ptrdiff_t>(std::min(colours.size(), Entries)));

  set.palette = DefaultPalette;
  set.palette[0] = set.palette[1] = set.palette[2] = 0;
  std::array<bool, 256> taken{};
  taken[0] = true;
  std::vector<std::uint8_t> entryOf(Colour6Count, 0);
  std::vector<Colour6> unplaced;
  for (const Colour6 c : kept) {
    const auto rgb = Unpack(c);
    std::size_t e = 1;
    while (e < 256 &&
           (taken[e] || !std::equal(rgb.begin(), rgb.end(),
                                    set.palette.begin() + static_cast<std::ptrdiff_t>(e * 3))))
      ++e;
    if (e == 256) {
      unplaced.push_back(c);
      continue;
    }
    taken[e] = true;
    entryOf[c] = static_cast<std::uint8_t>(e);
  }
  std::size_t free = 255;
  for (const Colour6 c : unplaced) {
    while (taken[free]) --free;  // there are as many free entries as colours left
    taken[free] = true;
    entryOf[c] = static_cast<std::uint8_t>(free);
    const auto rgb = Unpack(c);
    std::copy(rgb.begin(), rgb.end(), set.palette.begin() + static_cast<std::ptrdiff_t>(free * 3));
  }
  for (std::size_t i = Entries; i < colours.size(); ++i) {
    const Colour6 c = colours[i];
    const Colour6 nearest = *std::min_element(kept.begin(), kept.end(), [&](Colour6 a, Colour6 b) {
      return Distance(c, a) < Distance(c, b);
    });
    entryOf[c] = entryOf[nearest];
    set.pixelsChanged += uses[c];
  }

  set.width = static_cast<std::uint16_t>(animation.width);  // at most 255, as read
  set.height = static_cast<std::uint16_t>(animation.height);
  std::vector<std::uint64_t> delays;
  for (const AnimationFrame& frame : animation.frames) {
    std::vector<std::uint8_t> pixels(area);
    for (std::size_t i = 0; i < area; ++i) {
      const Colour6 c = PixelColour(&frame.rgba[i * 4]);
      pixels[i] = c == SeeThrough ? 0 : entryOf[c];
    }
    set.pictures.push_back(std::move(pixels));
    delays.push_back(frame.delay_us);
  }
  for (const std::uint32_t ticks : TicksForDelays(delays)) {
    set.speeds.push_back(static_cast<std::uint8_t>(ticks - 1));  // ticks are 1..256
  }
  return set;
}
