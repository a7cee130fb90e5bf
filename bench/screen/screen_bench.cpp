// The screen's block operations against the plain memory operations they should keep up with.
// Goal: FillBar and PutImage of the whole screen within 1.2x of memset and memcpy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/video.h"
#include "screen/display.h"
#include "screen/image_blocks.h"
#include "screen/primitives.h"

namespace {

// Shared by the screen operations and the memset and memcpy they are measured against, so both
// sides of a ratio write to the same memory. Filling the vectors at start-up has already touched
// their pages, which keeps first-use page faults out of the timings.
std::vector<std::uint8_t> target(SurfaceBytes);
std::vector<std::uint8_t> source(SurfaceBytes, 0x5A);

void FillBarWholeScreen(benchmark::State& state) {
  std::uint8_t colour = 0;
  for (auto _ : state) {
    FillBar(0, 0, 319, 199, ++colour, Surface{target.data()});
    // Makes the compiler take the stores as read by someone; without it they could be dropped as
    // overwritten by the next pass.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FillBarWholeScreen);

void Memset64000(benchmark::State& state) {
  std::uint8_t colour = 0;
  for (auto _ : state) {
    std::memset(target.data(), ++colour, SurfaceBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memset64000);

void PutImageWholeScreen(benchmark::State& state) {
  for (auto _ : state) {
    PutImage(0, 0, 320, 200, source, Surface{target.data()});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PutImageWholeScreen);

void Memcpy64000(benchmark::State& state) {
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), SurfaceBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memcpy64000);

// A 255 x 255 picture, half of its pixels (at random) colour 0, drawn at (0, 0): 255 x 200 of it
// is on the screen.
const std::vector<std::uint8_t>& HalfClearBlock() {
  // Built once, at the first call, which both users make before their timed loop; both then draw
  // the same pixels.
  static const std::vector<std::uint8_t> block = [] {
    std::vector<std::uint8_t> b(2 + 255 * 255);
    // Width and height lead the block, one byte each, and 65,025 pixels follow.
    b[0] = b[1] = 255;
    // A fixed seed gives the same pattern in every run, so that times can be compared between
    // runs.
    std::mt19937 random(1);
    for (std::size_t i = 2; i < b.size(); ++i) {
      // The low bit of one draw decides clear or coloured; a second draw gives 1 + (0 to 254), so
      // a coloured pixel is never 0 by accident.
      b[i] = (random() & 1) ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
    }
    return b;
  }();
  return block;
}

void DrawPixelBlock255(benchmark::State& state) {
  const auto& block = HalfClearBlock();
  for (auto _ : state) {
    DrawPixelBlock(0, 0, block);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawPixelBlock255);

void PlainSkipZeroLoop255(benchmark::State& state) {
  const auto& block = HalfClearBlock();
  for (auto _ : state) {
    const std::uint8_t* from = block.data() + 2;
    std::uint8_t* to = VideoMemory().data();
    // Stops at the 200 rows that fit on the screen; the source moves on by the picture's 255
    // bytes, the target by the screen's 320.
    for (int row = 0; row < 200; ++row, from += 255, to += 320) {
      for (int column = 0; column < 255; ++column) {
        if (from[column] != 0) to[column] = from[column];
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PlainSkipZeroLoop255);

void DrawLineScreenDiagonal(benchmark::State& state) {
  std::uint8_t colour = 0;
  for (auto _ : state) {
    DrawLine(0, 0, 319, 199, ++colour, Surface{target.data()});
    benchmark::ClobberMemory();
  }
  // A rate divides the pixels by the time, and inverting it gives seconds per pixel: 1,000 lines
  // of 320 pixels, one a column, in 0.32 ms come to 1e-9.
  state.counters["ns_per_pixel"] = benchmark::Counter(
      320.0 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DrawLineScreenDiagonal);

// Prints the usual table and keeps each benchmark's time by name, for the ratios printed after the
// run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Leaves out aggregates such as mean and median; a name reported again replaces its earlier
      // time.
      if (run.run_type == Run::RT_Iteration) {
        realTime_ns_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const std::string& measured, const std::string& baseline, double goal) const {
    const auto m = realTime_ns_.find(measured), b = realTime_ns_.find(baseline);
    // A benchmark left out by a filter has no time, so its ratio is skipped.
    if (m == realTime_ns_.end() || b == realTime_ns_.end()) return;
    const double ratio = m->second / b->second;
    std::printf("%-22s / %-22s = %.2f", measured.c_str(), baseline.c_str(), ratio);
    if (goal > 0) std::printf("  (goal <= %.1f: %s)", goal, ratio <= goal ? "met" : "MISSED");
    std::printf("\n");
  }

private:
  std::map<std::string, double> realTime_ns_;
};

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv, so whatever is left for the next check is unknown.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("FillBarWholeScreen", "Memset64000", 1.2);
  reporter.PrintRatio("PutImageWholeScreen", "Memcpy64000", 1.2);
  // A goal of 0 prints the ratio without a verdict.
  reporter.PrintRatio("DrawPixelBlock255", "PlainSkipZeroLoop255", 0);
  benchmark::Shutdown();
}
