#pragma once
// SIGINT and SIGTERM ask the program to end as QUIT does, without a question, also while a
// message box or the question before unsaved changes are lost is shown. A second signal
// of the same kind ends the process at once, in case the program cannot get to its end.
void CatchQuitSignals();
bool QuitSignalled();
