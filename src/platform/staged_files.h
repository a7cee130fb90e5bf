#pragma once
// Inside the platform layer: created files that are still being written beside their targets.

// Closes and removes every staged file that has not been closed yet, so that a program ended by a
// run-time error leaves each target as it was before the create.
void DiscardStagedFiles();
