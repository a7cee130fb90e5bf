#include "save_signals.h"

#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <vector>

namespace {

// The asynchronous signals whose default action ends the process.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,
                              SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF};
#ifdef SIGIO
  signals.push_back(SIGIO);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
#endif
  return signals;
}

constexpr int SignalLimit = 128;  // above every signal number of the hosts

int holds = 0;
sigset_t savedMask;
struct sigaction savedActions[SignalLimit] = {};
struct sigaction savedFileSizeAction {};
// A signal taken by another thread of the process while held, to be raised again here.
volatile std::sig_atomic_t deferred[SignalLimit] = {};

void Defer(int signal) {
  if (signal > 0 && signal < SignalLimit) deferred[signal] = 1;
}

const std::vector<int>& HeldSignals() {
  static const std::vector<int> signals = EndingSignals();
  return signals;
}

void Lift() {
  for (const int signal : HeldSignals()) ::sigaction(signal, &savedActions[signal], nullptr);
  ::sigaction(SIGXFSZ, &savedFileSizeAction, nullptr);
  // Signals pending for this thread are delivered here, under the dispositions just restored.
  ::pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  for (const int signal : HeldSignals()) {
    if (deferred[signal] != 0) {
      deferred[signal] = 0;
      ::raise(signal);
    }
  }
}

}  // namespace

void HoldSignalsForSave() {
  if (holds++ > 0) return;
  // Blocking covers this thread; the handler catches what the host's other threads would take.
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : HeldSignals()) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &savedMask);
  struct sigaction defer {};
  defer.sa_handler = Defer;
  defer.sa_flags = SA_RESTART;
  sigfillset(&defer.sa_mask);
  for (const int signal : HeldSignals()) ::sigaction(signal, &defer, &savedActions[signal]);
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
