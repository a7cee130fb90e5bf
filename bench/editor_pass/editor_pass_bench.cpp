// The drawing of one pass of the editor's main loop (everything before the wait for the retrace)
// on the headless machine, against the refresh period it has to fit in.
//   build/bin/editor_pass_bench
// Reads gui.fnt and narrow.vsp as the editor does (current directory, then beside the program).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "driver/editor.h"
#include "driver/start_up.h"
#include "pictures/picture_set.h"
#include "pictures/sequencer.h"
#include "platform/retrace_clock.h"

namespace {

// A chain of pictures that change at every tick, each the size of the stage's inner area, so that
// every pass draws a full frame.
void LoadChain(std::uint16_t count, std::uint8_t width, std::uint8_t height) {
  PictureCount = count;
  PictureTable.assign(count, Picture{});
  FrameTable.assign(count, FrameInfo{});
  for (std::uint16_t p = 0; p < count; ++p) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
      pixels.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? 0 : 32 + p));
    }
    PictureTable[p] = NewPicture(width, height, pixels);
    const auto position = static_cast<std::uint8_t>(p);
    FrameTable[p] = {position, position, static_cast<std::uint8_t>((p + 1) % count), 0, 0, 1, 0};
  }
}

void BM_EditorPassDrawing(benchmark::State& state) {
  LoadChain(4, 138, 85);
  PictureSetName = "bench.qep";
  ParameterCount = 1;
  SetUpEditor();
  BuildEditorScreen();
  for (auto _ : state) {
    DrawEditorPass();
    benchmark::ClobberMemory();
  }
  // Shown beside the time, which must stay well below it.
  state.counters["refresh_period_us"] = static_cast<double>(RefreshPeriod_us);
}
BENCHMARK(BM_EditorPassDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
