#include "desktop_box.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>

#include "quit_signals.h"

namespace {

struct BoxRun {
  DesktopBox box;
  std::atomic<bool> done = false;
  int result = -1;
  int chosen = -1;
};

// The box's processes are this process's children (SDL's own on X11, or its zenity); the
// editor starts no other children of its own.
void EndChildren() {
  const std::string self = std::to_string(::getpid());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "PID (NAME) STATE PPID ...": the name may hold spaces and parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::string state, parent;
    std::istringstream(line.substr(close + 1)) >> state >> parent;
    if (parent == self) ::kill(std::stoi(pid), SIGKILL);
  }
}

}  // namespace

std::optional<int> ShowDesktopBox(const DesktopBox& box) {
  auto run = std::make_shared<BoxRun>();
  run->box = box;
  std::thread shower([run] {
    const DesktopBox& b = run->box;
    const SDL_MessageBoxData data{b.flags,           b.parent,          b.title.c_str(),
                                  b.message.c_str(), int(b.buttons.size()), b.buttons.data(),
                                  nullptr};
    run->result = SDL_ShowMessageBox(&data, &run->chosen);
    run->done = true;
  });
  using namespace std::chrono_literals;
  while (!run->done) {
    if (QuitSignalled()) {
      EndChildren();
      // SDL returns once its box's process has gone; where it showed the box in this process,
      // nothing ends it, and the thread is left to the process's end.
      for (int i = 0; i < 100 && !run->done; ++i) std::this_thread::sleep_for(10ms);
      if (run->done) {
        shower.join();
      } else {
        shower.detach();
      }
      return std::nullopt;
    }
    std::this_thread::sleep_for(10ms);
  }
  shower.join();
  if (run->result != 0 || run->chosen < 0) return std::nullopt;
  return run->chosen;
}
