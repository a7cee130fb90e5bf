// build on every file of the GIF conformance suite that Debian installs with gdk-pixbuf's tests:
// each gives the frames, transparency and timing its .conf names, or is refused naming the option
// that builds it, or is one of which the suite expects no frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tool_run.h"

namespace {

const std::filesystem::path Suite = QEP_GIF_SUITE;

// The .conf's sections, each a map of its keys.
using Conf = std::map<std::string, std::map<std::string, std::string>>;

Conf ReadConf(const std::filesystem::path& file) {
  Conf conf;
  std::ifstream in(file);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos) {
      conf[section][line.substr(0, line.find(" ="))] = "";
    } else {
      conf[section][line.substr(0, equals)] = line.substr(equals + 3);
    }
  }
  return conf;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

std::uint8_t SixBits(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 63 + 127) / 255);
}

// The speed whose turn of the chain is nearest to the frames' total, the faster of two; a delay
// of 0 or 1 hundredths (or none) is shown as 10.
int NearestSpeed(const std::vector<int>& delays_cs) {
  double total_us = 0;
  for (const int d : delays_cs) total_us += (d < 2 ? 10 : d) * 10000.0;
  int best = 0;
  for (int speed = 1; speed < 256; ++speed) {
    const auto error = [&](int s) {
      return std::abs(static_cast<double>(delays_cs.size()) * (s + 1) * 14268 - total_us);
    };
    if (error(speed) < error(best)) best = speed;
  }
  return best;
}

using Built = BuiltWithPalette;

Built Build(const TempFolder& folder, const std::string& input,
            const std::vector<std::string>& extra) {
  return BuildWithPalette(folder, (Suite / input).string(), extra);
}

// Every pixel as the frame's RGBA file has it: transparent as colour 0, the rest in the
// palette's six bits. With `reduced`, the mean difference a component stays small instead.
void ExpectFrame(const Built& built, std::size_t p, const std::vector<std::uint8_t>& rgba,
                 bool reduced) {
  const QepRecord& picture = built.set.records[p];
  ASSERT_EQ(picture.pixels.size() * 4, rgba.size());
  double difference = 0;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint8_t* expected = &rgba[i * 4];
    const std::uint8_t entry = picture.pixels[i];
    if (expected[3] == 0 || entry == 0) {
      ASSERT_EQ(entry == 0, expected[3] == 0) << "picture " << p << " pixel " << i;
      continue;
    }
    for (std::size_t c = 0; c < 3; ++c) {
      const int want = SixBits(expected[c]);
      const int got = built.palette[entry * 3 + c];
      if (!reduced) {
        ASSERT_EQ(got, want) << "picture " << p << " pixel " << i;
      }
      difference += std::abs(got - want);
    }
  }
  if (reduced) {
    EXPECT_LT(difference / static_cast<double>(picture.pixels.size() * 3), 1.0);
  }
}

TEST(GifSuite, EveryFileBuildsAsTheSuiteShowsItOrIsRefusedNamingTheWay) {
  ASSERT_TRUE(std::filesystem::is_directory(Suite)) << Suite;
  int exact = 0, byOption = 0, none = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Suite)) {
    if (entry.path().extension() != ".conf") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    Conf conf = ReadConf(entry.path());
    const auto& config = conf["config"];
    const std::vector<std::string> frames = Split(config.at("frames"));
    std::vector<std::string> options;
    if (config.at("force-animation") == "yes") options.push_back("--every-image");
    TempFolder folder;
    Built built = Build(folder, config.at("input"), options);
    if (frames.empty()) {
      ++none;  // the suite expects no frames: refused, or shown as viewers that draw it do
      continue;
    }
    if (built.run.status != 0) {
      // The refusal names the option, and that option builds it.
      std::smatch way;
      ASSERT_TRUE(std::regex_search(built.run.err, way, std::regex("--(fit|crop|frames) [0-9x+-]+")))
          << built.run.err;
      std::stringstream words(way.str());
      for (std::string word; words >> word;) options.push_back(word);
      built = Build(folder, config.at("input"), options);
      ASSERT_EQ(built.run.status, 0) << built.run.err;
      ++byOption;
      continue;
    }
    ASSERT_EQ(built.set.records.size(), frames.size());
    std::vector<int> delays;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      const auto& frame = conf[frames[f]];
      const QepRecord& picture = built.set.records[f];
      EXPECT_EQ(picture.width, std::stoi(config.at("width")));
      EXPECT_EQ(picture.height, std::stoi(config.at("height")));
      EXPECT_EQ(picture.next, f + 1 == frames.size() ? 0 : f + 1);
      ExpectFrame(built, f, ReadBytes(Suite / frame.at("pixels")), name == "high-color");
      delays.push_back(frame.contains("delay") ? std::stoi(frame.at("delay")) : 0);
    }
    for (const QepRecord& picture : built.set.records) {
      EXPECT_EQ(picture.speed, NearestSpeed(delays));
    }
    ++exact;
  }
  // As Debian 12 ships the suite: 83 files, 9 of which make no frame.
  EXPECT_EQ(exact + byOption + none, 83);
  EXPECT_EQ(byOption, 2);
  EXPECT_EQ(none, 9);
}

}  // namespace
