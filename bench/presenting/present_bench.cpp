// The cost of showing one frame in the window against the refresh period it has to fit in
// ("period_%": the share of one 14,268 us period that one frame takes).
//   build/bin/qep-bench-presenting
// The window benchmarks use the X display when there is one and SDL's dummy driver otherwise.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/retrace_clock.h"
#include "hosts/common/display_pixels.h"
#include "hosts/common/picture_scaler.h"
#include "hosts/sdl/sdl_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Called after the loop that began at `start`.
void ReportShareOfPeriod(benchmark::State& state, Clock::time_point start) {
  const double frame_us =
      std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
      double(state.iterations());
  state.counters["period_%"] = 100 * frame_us / double(RefreshPeriod_us);
}

DisplayMemory Scene() {
  DisplayMemory display{};
  for (std::size_t i = 0; i < display.size(); ++i) display[i] = std::uint8_t(i * 7 + i / 320);
  return display;
}

DacTable Palette() {
  DacTable dac{};
  for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = std::uint8_t(i % 64);
  return dac;
}

// A picture of the sample's size redrawn at the stage's drawing corner, as an animation does.
void ChangePicture(DisplayMemory& display, std::uint8_t colour) {
  for (std::size_t y = 100 - 70; y < 100; ++y)
    for (std::size_t x = 141 - 40; x < 141; ++x) display[y * 320 + x] = colour;
}

void BM_ConvertThroughDac(benchmark::State& state) {
  const DisplayMemory display = Scene();
  const DacTable dac = Palette();
  std::vector<std::uint32_t> pixels(DisplayMemoryBytes);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    ConvertDisplay(display, DacColours(dac), pixels.data(), 320 * 4);
    benchmark::DoNotOptimize(pixels.data());
  }
  ReportShareOfPeriod(state, start);
}
BENCHMARK(BM_ConvertThroughDac)->Unit(benchmark::kMicrosecond);

// The whole picture enlarged to a window of the given height at 4:3 (a full redraw).
void BM_EnlargeWholePicture(benchmark::State& state) {
  const PixelSize output{int(state.range(0)) * 4 / 3, int(state.range(0))};
  const DisplayMemory display = Scene();
  std::vector<std::uint32_t> pixels(DisplayMemoryBytes);
  ConvertDisplay(display, DacColours(Palette()), pixels.data(), 320 * 4);
  PictureScaler scaler;
  scaler.SetOutput(output);
  std::vector<std::uint32_t> out(std::size_t(output.width) * std::size_t(output.height));
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    scaler.Scale(PicturePixels(pixels.data(), pixels.size()), {0, 0, 320, 200}, out.data(),
                 output.width);
    benchmark::DoNotOptimize(out.data());
  }
  ReportShareOfPeriod(state, start);
}
BENCHMARK(BM_EnlargeWholePicture)->Arg(480)->Arg(720)->Arg(1080)->Arg(2160)
    ->Unit(benchmark::kMicrosecond);

std::unique_ptr<SdlWindow> OpenWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string reason;
  auto window = SdlWindow::Open("qep-bench-presenting", reason);
  if (!window) state.SkipWithError(("no window: " + reason).c_str());
  return window;
}

// One frame in the window at its default size: a new picture in the stage (what an animation
// shows), or a new palette (everything redrawn).
void BM_PresentInWindow(benchmark::State& state) {
  const bool wholeFrame = state.range(0) != 0;
  auto window = OpenWindow(state);
  if (!window) return;
  DisplayMemory display = Scene();
  DacTable dac = Palette();
  window->Present(display, dac);
  std::uint8_t frame = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    ++frame;
    if (wholeFrame)
      dac[0] = frame & 63;
    else
      ChangePicture(display, frame);
    window->Present(display, dac);
  }
  state.SetLabel(wholeFrame ? "whole frame" : "stage picture");
  ReportShareOfPeriod(state, start);
}
BENCHMARK(BM_PresentInWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
