#pragma once
// SIGINT and SIGTERM ask the program to end as the window's close button does. A second signal
// of the same kind ends the process at once, in case the program cannot get to its end.
void CatchQuitSignals();
bool QuitSignalled();
