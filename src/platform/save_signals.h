#pragma once
// Inside the platform layer: signals held off while a file is being written, so that a quit
// request never lands between the create and the rename and a file-size limit is a failed write
// rather than the end of the process.

// Nested: the first hold takes effect, the matching last release lifts it. SIGINT, SIGTERM and
// SIGHUP that arrive meanwhile act, as they would have, once lifted; SIGXFSZ is ignored.
void HoldSignalsForSave();
void ReleaseSignalsAfterSave();
// Lifts every hold, at the program's end after its files are closed and cleaned up.
void ReleaseAllSignalHolds();
