// The cost of showing one frame in the window against the refresh period it has to fit in
// ("period_%": the share of one 14,268 us period that one frame takes; "own_%": the share that
// this process's own CPU time takes, without the display server's).
//   build/bin/qep-bench-presenting
// The window benchmarks use the X display when there is one and SDL's dummy driver otherwise;
// `cmake --build build --target present_in_xvfb` runs them in an Xvfb display large enough for
// a window of 2560 x 1920.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/display_pixels.h"
#include "hosts/common/picture_scaler.h"
#include "hosts/sdl/sdl_window.h"
#include "platform/retrace_clock.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
  Clock::time_point wall = Clock::now();
  std::clock_t own = std::clock();
};

// Called after the loop that began at `start`.
void ReportShareOfPeriod(benchmark::State& state, Start start) {
  const double frames = double(state.iterations());
  const double frame_us =
      std::chrono::duration<double, std::micro>(Clock::now() - start.wall).count() / frames;
  const double own_us = double(std::clock() - start.own) * 1e6 / CLOCKS_PER_SEC / frames;
  state.counters["period_%"] = 100 * frame_us / double(RefreshPeriod_us);
  state.counters["own_%"] = 100 * own_us / double(RefreshPeriod_us);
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

// The whole picture enlarged to a window of the given height at 4:3 (a full redraw).
void BM_EnlargeWholePicture(benchmark::State& state) {
  const PixelSize output{int(state.range(0)) * 4 / 3, int(state.range(0))};
  const DisplayMemory display = Scene();
  const PixelColours colours = DacColours(Palette());
  PictureScaler scaler;
  scaler.SetOutput(output);
  std::vector<std::uint32_t> out(std::size_t(output.width) * std::size_t(output.height));
  const Start start;
  for (auto _ : state) {
    scaler.Scale(display, colours, {0, 0, 320, 200}, out.data(), output.width);
    benchmark::DoNotOptimize(out.data());
  }
  ReportShareOfPeriod(state, start);
}
BENCHMARK(BM_EnlargeWholePicture)->Arg(480)->Arg(720)->Arg(1080)->Arg(1920)->Arg(2160)
    ->Unit(benchmark::kMicrosecond);

std::unique_ptr<SdlWindow> OpenWindow(benchmark::State& state, PixelSize size) {
  std::string reason;
  auto window = SdlWindow::Open("qep-bench-presenting", reason, size);
  if (!window) state.SkipWithError(("no window: " + reason).c_str());
  return window;
}

// One frame in a window of the given height at 4:3: a new picture in the stage (what an
// animation shows), the same with the pointer moved far from it, or a new palette (everything
// redrawn).
enum Frame { StagePicture, StageAndPointer, WholeFrame };

void MovePointer(DisplayMemory& display, int frame) {
  const int left = 200 + frame % 60, top = 100;
  for (int y = top; y < top + 16; ++y)
    for (int x = left; x < left + 10; ++x) display[std::size_t(y) * 320 + std::size_t(x)] ^= 0x55;
}

void BM_PresentInWindow(benchmark::State& state) {
  const auto kind = Frame(state.range(1));
  const PixelSize size{int(state.range(0)) * 4 / 3, int(state.range(0))};
  auto window = OpenWindow(state, size);
  if (!window) return;
  DisplayMemory display = Scene();
  DacTable dac = Palette();
  window->Present(display, dac);
  std::uint8_t frame = 0;
  const Start start;
  for (auto _ : state) {
    ++frame;
    if (kind == WholeFrame) {
      dac[0] = frame & 63;
    } else {
      ChangePicture(display, frame);
      if (kind == StageAndPointer) MovePointer(display, frame);
    }
    window->Present(display, dac);
  }
  const PixelSize shown = window->WindowSize();
  const char* labels[] = {"stage picture", "stage picture and pointer",
                          "whole frame, goal at most 20%"};
  state.SetLabel(std::to_string(shown.width) + " x " + std::to_string(shown.height) + ", " +
                 labels[kind]);
  ReportShareOfPeriod(state, start);
}
BENCHMARK(BM_PresentInWindow)
    ->ArgsProduct({{480, 1920}, {StagePicture, StageAndPointer, WholeFrame}})
    ->Unit(benchmark::kMicrosecond);

// What the display server alone takes to show a whole window of the given height at 4:3 from
// the window's surface, nothing drawn: the part of a whole-frame present no drawing can save.
void BM_SendWholeWindow(benchmark::State& state) {
  const PixelSize size{int(state.range(0)) * 4 / 3, int(state.range(0))};
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // as the window sets it on X11
  SDL_Window* window = SDL_CreateWindow("qep-bench-presenting", 0, 0, size.width, size.height, 0);
  if (window && SDL_GetWindowSurface(window)) {
    const Start start;
    for (auto _ : state) SDL_UpdateWindowSurface(window);
    state.SetLabel(std::to_string(size.width) + " x " + std::to_string(size.height));
    ReportShareOfPeriod(state, start);
  } else {
    state.SkipWithError(SDL_GetError());
  }
  if (window) SDL_DestroyWindow(window);
}
BENCHMARK(BM_SendWholeWindow)->Arg(480)->Arg(1920)->Unit(benchmark::kMicrosecond);

}  // namespace

// One connection to the display for the whole run: opening one for every window fails now and
// then under Xvfb.
int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "qep-bench-presenting: %s\n", SDL_GetError());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}
