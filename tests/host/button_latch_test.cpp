/*
 * Drives a ButtonLatch with short strings of presses, releases and reports, and compares the
 * reported masks with a table. Left is bit 1, right bit 2 and middle bit 4, so held buttons add
 * up.
 */
#include "platform/sdl/button_latch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps: 'L'/'R'/'M' press, 'l'/'r'/'m' release, '?' report (the result is recorded).
std::vector<int> Reports(const std::string& steps) {
  ButtonLatch latch;
  std::vector<int> reports;
  for (const char step : steps) {
    switch (step) {
      case 'L': latch.Press(1); break;
      case 'R': latch.Press(2); break;
      case 'M': latch.Press(4); break;
      case 'l': latch.Release(1); break;
      case 'r': latch.Release(2); break;
      case 'm': latch.Release(4); break;
      case '?': reports.push_back(latch.Report()); break;
    }
  }
  return reports;
}

TEST(ButtonLatch, ReportsHeldButtonsAndClicksMadeBetweenReports) {
  struct Case {
    std::string steps;
    std::vector<int> reports;
  };
  const Case cases[] = {
      {"?", {0}},
      {"L?l?", {1, 0}},
      {"Ll??", {1, 0}},         // a click between two reports is seen once
      {"L??l??", {1, 1, 0, 0}},
      {"LlLl?", {1}},
      {"LRl??", {3, 2}},
      {"M?Rr?m?", {4, 6, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Reports(c.steps), c.reports) << c.steps;
}

}  // namespace
