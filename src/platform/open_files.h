#pragma once
// Inside the platform layer: the files the program has open, as DOS keeps them in its handle
// table.

// Closes every file still open, as DOS does when a program ends, and removes each created file
// that was still being written beside its target, so that target stays as it was before the
// create.
void CloseFilesAtProgramEnd();
