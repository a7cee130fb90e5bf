/*
 * Turns SIGINT and SIGTERM into a flag that the program polls; once set, it stays set.
 */
#include "quit_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t quitSignalled = 0;

void NoteQuitSignal(int signal) {
  quitSignalled = 1;
  std::signal(signal, SIG_DFL);
}

}  // namespace

void CatchQuitSignals() {
  std::signal(SIGINT, NoteQuitSignal);
  std::signal(SIGTERM, NoteQuitSignal);
}

bool QuitSignalled() { return quitSignalled != 0; }
