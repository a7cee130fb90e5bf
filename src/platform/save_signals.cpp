#include "save_signals.h"

#include <pthread.h>
#include <signal.h>

#include <array>
#include <csignal>

namespace {

constexpr std::array<int, 3> QuitSignals = {SIGINT, SIGTERM, SIGHUP};

int holds = 0;
sigset_t savedMask;
std::array<struct sigaction, QuitSignals.size()> savedActions{};
struct sigaction savedFileSizeAction {};
// A quit signal taken by another thread of the process while held, to be raised again here.
volatile std::sig_atomic_t deferred[QuitSignals.size()] = {};

void Defer(int signal) {
  for (std::size_t i = 0; i < QuitSignals.size(); ++i) {
    if (QuitSignals[i] == signal) deferred[i] = 1;
  }
}

void Lift() {
  for (std::size_t i = 0; i < QuitSignals.size(); ++i) {
    ::sigaction(QuitSignals[i], &savedActions[i], nullptr);
  }
  ::sigaction(SIGXFSZ, &savedFileSizeAction, nullptr);
  // Signals pending for this thread are delivered here, under the dispositions just restored.
  ::pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  for (std::size_t i = 0; i < QuitSignals.size(); ++i) {
    if (deferred[i] != 0) {
      deferred[i] = 0;
      ::raise(QuitSignals[i]);
    }
  }
}

}  // namespace

void HoldSignalsForSave() {
  if (holds++ > 0) return;
  // Blocking covers this thread; the handler catches what the host's other threads would take.
  sigset_t quit;
  sigemptyset(&quit);
  for (const int signal : QuitSignals) sigaddset(&quit, signal);
  ::pthread_sigmask(SIG_BLOCK, &quit, &savedMask);
  struct sigaction defer {};
  defer.sa_handler = Defer;
  defer.sa_flags = SA_RESTART;
  sigfillset(&defer.sa_mask);
  for (std::size_t i = 0; i < QuitSignals.size(); ++i) {
    ::sigaction(QuitSignals[i], &defer, &savedActions[i]);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &savedFileSizeAction);
}

void ReleaseSignalsAfterSave() {
  if (holds == 0) return;
  if (--holds == 0) Lift();
}

void ReleaseAllSignalHolds() {
  if (holds == 0) return;
  holds = 0;
  Lift();
}
