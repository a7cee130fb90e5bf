#include "save_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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

const std::vector<int>& HeldSignals() {
  static const std::vector<int> signals = EndingSignals();
  return signals;
}

constexpr int SignalLimit = 128;  // above every signal number of the hosts

volatile std::sig_atomic_t holds = 0;
sigset_t savedMask;
// Which signals OnEndingSignal has taken over, and the program's own dispositions of them.
volatile std::sig_atomic_t ours[SignalLimit] = {};
struct sigaction ownActions[SignalLimit] = {};
struct sigaction savedFileSizeAction {};
// A signal taken while held (by another thread of the process), raised again once lifted.
volatile std::sig_atomic_t deferred[SignalLimit] = {};
// Changed only with the held signals blocked, so the handler never sees it half-changed.
std::vector<const char*> toRemove;

bool IsDefault(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

bool IsIgnored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

void GiveBack(int signal) {
  ::sigaction(signal, &ownActions[signal], nullptr);
  ours[signal] = 0;
}

void OnEndingSignal(int signal) {
  if (signal <= 0 || signal >= SignalLimit) return;
  if (holds > 0) {
    deferred[signal] = 1;
    return;
  }
  // Outside a hold only signals that end the process are taken over.
  for (const char* name : toRemove) ::unlink(name);
  // Blocked while this runs, the signal ends the process once the handler returns.
  GiveBack(signal);
  ::raise(signal);
}

// Takes over the signals the program neither ignores nor, unless `handled` too, handles itself.
void TakeOver(bool handled) {
  struct sigaction handle {};
  handle.sa_handler = OnEndingSignal;
  handle.sa_flags = SA_RESTART;
  sigfillset(&handle.sa_mask);
  for (const int signal : HeldSignals()) {
    if (ours[signal] != 0) continue;
    struct sigaction own {};
    if (::sigaction(signal, nullptr, &own) != 0 || IsIgnored(own)) continue;
    if (!handled && !IsDefault(own)) continue;
    ownActions[signal] = own;
    ours[signal] = 1;
    ::sigaction(signal, &handle, nullptr);
  }
}

// Gives back the signals the program handles itself, and with `all` every one.
void GiveBackTaken(bool all) {
  for (const int signal : HeldSignals()) {
    if (ours[signal] != 0 && (all || !IsDefault(ownActions[signal]))) GiveBack(signal);
  }
}

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : HeldSignals()) sigaddset(&set, signal);
  return set;
}

void Lift() {
  ::sigaction(SIGXFSZ, &savedFileSizeAction, nullptr);
  // While files are listed, the signals that would end the process stay taken over.
  GiveBackTaken(toRemove.empty());
  // Signals pending for this thread are delivered here, under the dispositions just restored.
  ::pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  for (const int signal : HeldSignals()) {
    if (deferred[signal] != 0) {
      deferred[signal] = 0;
      ::raise(signal);
    }
  }
}

// Runs change with the held signals blocked in this thread.
template <typename Change>
void Blocked(Change change) {
  const sigset_t set = EndingSet();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &set, &before);
  change();
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

void HoldSignalsForSave() {
  if (holds > 0) {
    holds = holds + 1;
    return;
  }
  // Blocking covers this thread; the handler catches what the host's other threads would take.
  const sigset_t set = EndingSet();
  ::pthread_sigmask(SIG_BLOCK, &set, &savedMask);
  holds = 1;
  TakeOver(true);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &savedFileSizeAction);
}

void ReleaseSignalsAfterSave() {
  if (holds == 0) return;
  holds = holds - 1;
  if (holds == 0) Lift();
}

void ReleaseAllSignalHolds() {
  if (holds == 0) return;
  holds = 0;
  Lift();
}

void RemoveOnEndingSignal(const char* name) {
  Blocked([&] {
    toRemove.push_back(name);
    TakeOver(holds > 0);
  });
}

void KeepOnEndingSignal(const char* name) {
  Blocked([&] {
    std::erase(toRemove, name);
    if (toRemove.empty() && holds == 0) GiveBackTaken(true);
  });
}
