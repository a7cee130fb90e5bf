/*
 * Watches over a headless run and ends it when it can get no further. The inner machine does the
 * work: its retrace waits call back into PassDrawn, which applies the pass limit and then writes
 * shots, and mouse queries go through it before the held button is checked.
 */
#include "headless_run.h"

#include <cstdio>
#include <string>
#include <utility>

#include "display_shot.h"
#include "platform/mouse_driver.h"
#include "platform/runtime_error.h"

namespace {

[[noreturn]] void EndRun(const std::string& message, int status) {
  std::fprintf(stderr, "qepedit-headless: %s\n", message.c_str());
  std::fflush(stderr);
  Halt(status);
}

}  // namespace

HeadlessRun::HeadlessRun(HeadlessMachine::Mouse mouse, std::vector<MouseScriptEvent> script,
                         std::vector<ShotRequest> shots, std::uint32_t maxPasses)
    : machine_(mouse, script), shots_(std::move(shots)), maxPasses_(maxPasses) {
  // The machine was given a copy of the script, so its last event can still be read here.
  if (!script.empty()) lastEvent_us_ = script.back().time_ms * 1000;
  // The callback keeps this object's address, so the run must stay where it was built.
  machine_.onPassDrawn = [this](std::uint32_t pass) { PassDrawn(pass); };
}

void HeadlessRun::MouseQueried() {
  machine_.MouseQueried();
  // With a last event at 2000 ms, the run ends once the clock passes 62,000,000 microseconds.
  if (DriverReportedButtonHeld() && machine_.Now_us() > lastEvent_us_ + HeldButtonLimit_us)
    EndRun("the script ends with the button held", PassLimitStatus);
}

void HeadlessRun::PassDrawn(std::uint32_t pass) {
  // Pass N has ended without QUIT once pass N + 1 has drawn.
  if (pass > maxPasses_) EndRun("pass limit reached", PassLimitStatus);
  // A shot of this pass that cannot be written says so itself.
  passesShot_ = pass;
  for (const ShotRequest& shot : shots_) {
    if (shot.pass == pass && !WriteDisplayPng(shot.fileName))
      EndRun("cannot write " + shot.fileName, RunnerErrorStatus);
  }
}

int HeadlessRun::EndStatus(int status) const {
  bool missing = false;
  for (const ShotRequest& shot : shots_) {
    if (shot.pass <= passesShot_) continue;
    std::fprintf(stderr,
                 "qepedit-headless: %s not written: the run ended after pass %u, before %u\n",
                 shot.fileName.c_str(), static_cast<unsigned>(passesShot_),
                 static_cast<unsigned>(shot.pass));
    missing = true;
  }
  std::fflush(stderr);
  // A failure status of the program's own outranks the missing shot.
  return missing && status == 0 ? MissingShotStatus : status;
}
