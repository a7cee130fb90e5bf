#pragma once
// Inside the platform layer: what the file services need of the writer's lock. A staged save puts
// a new file under the locked name; the lock must move to it, or the name would be unguarded.
#include <sys/stat.h>

// Whether the process holds the lock on this file.
bool HeldLockIsOn(const struct stat& file);
// The held lock is now the one on `handle` (already locked); the old one is released.
void MoveHeldLockTo(int handle);
// Takes the lock on `handle` without waiting; false if another holds it.
bool TryLock(int handle);
