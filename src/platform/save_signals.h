#pragma once
// Signals held off while a file is being written (by the file services, and by the hosts' and
// the companion tool's writers), so that no signal that would end the process lands between the
// create and the rename, and a file-size limit is a failed write rather than the end of the
// process.

// Nested: the first hold takes effect, the matching last release lifts it. Every signal whose
// default action ends the process and that others send (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGPIPE, the timers, the real-time ones...) that arrives meanwhile acts, as it
// would have, once lifted; SIGXFSZ is ignored. Faults of the program itself (SIGSEGV, SIGABRT...)
// cannot wait and are not held.
void HoldSignalsForSave();
void ReleaseSignalsAfterSave();
// Lifts every hold, at the program's end after its files are closed and cleaned up.
void ReleaseAllSignalHolds();

// Files that a signal ending the process outside a hold removes on its way out: the staging files
// of a group of outputs that waits for its last one. A signal the program ignores or handles
// itself is left to it.
void RemoveOnEndingSignal(const char* name);  // the name must live until Keep... is called
void KeepOnEndingSignal(const char* name);
