#pragma once
// The headless machine as the runner drives it: shots of the passes asked for, a pass limit,
// and an end for a run that can make no further progress.
#include <cstdint>
#include <vector>

#include "headless_options.h"
#include "headless_machine.h"

// A script that ends with the left button held leaves the program waiting for a release that
// never comes. Once the virtual clock is this far past the script's last event with the button
// still held, the run ends as the pass limit ends it.
inline constexpr std::int64_t HeldButtonLimit_us = 60'000'000;

inline constexpr int PassLimitStatus = 124;
inline constexpr int RunnerErrorStatus = 2;
inline constexpr int MissingShotStatus = 1;

class HeadlessRun final : public HostMachine {
public:
  HeadlessRun(HeadlessMachine::Mouse mouse, std::vector<MouseScriptEvent> script,
              std::vector<ShotRequest> shots, std::uint32_t maxPasses);

  void VideoModeChanged(std::uint8_t mode) override { machine_.VideoModeChanged(mode); }
  std::int64_t Now_us() override { return machine_.Now_us(); }
  void WaitUntil(std::int64_t time_us) override { machine_.WaitUntil(time_us); }
  void RetraceStarted() override { machine_.RetraceStarted(); }
  void RetraceWaitBegins() override { machine_.RetraceWaitBegins(); }
  bool MouseInstalled() override { return machine_.MouseInstalled(); }
  void MouseQueried() override;
  void Delay(std::uint16_t milliseconds) override { machine_.Delay(milliseconds); }

  // As the program ends with `status`: names on standard error every shot whose pass was never
  // drawn, and returns the status the run ends with, 1 in place of a clean 0 when one is missing.
  int EndStatus(int status) const;

private:
  void PassDrawn(std::uint32_t pass);

  HeadlessMachine machine_;
  std::vector<ShotRequest> shots_;
  std::uint32_t maxPasses_;
  std::int64_t lastEvent_us_ = 0;
  std::uint32_t passesShot_ = 0;  // the shots of passes up to this one are written
};
