#pragma once
// Control of the failing host file calls that this test executable links in place of the real
// ones. Unarmed, every call does what the real one does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class FileCall : std::uint8_t {
  Write, Sync, SetMode, SetOwner, SetAttribute, Truncate, Reserve, Close, Rename, CreateUnique
};
inline constexpr std::array<FileCall, 10> AllFileCalls = {
    FileCall::Write,    FileCall::Sync,    FileCall::SetMode, FileCall::SetOwner,
    FileCall::SetAttribute, FileCall::Truncate, FileCall::Reserve, FileCall::Close,
    FileCall::Rename,   FileCall::CreateUnique};
std::string_view NameOf(FileCall call);

enum class FaultKind : std::uint8_t {
  Fails,         // the call fails (ENOSPC for a create or a reservation, EIO otherwise)
  DiskFillsUp,   // a write: it writes part of what it was asked, and every later write and
                 // reservation fails
  DiskFillsUpOnce,  // a write: as DiskFillsUp, until the file it wrote is closed (a staging
                    // file whose removal gives the room back)
};

// Clears the counts and the fault; every write passes at most maxWrite bytes, a short write that
// the caller must continue.
void ResetFileCalls(std::size_t maxWrite = SIZE_MAX);
// The occurrence-th call of its kind (from 1, counted since the reset) fails.
void ArmFault(FileCall call, int occurrence, FaultKind kind = FaultKind::Fails);

int CallsMade(FileCall call);
bool FaultInjected();
// Whether the failed call carried the saved data: a write, the create, the rename, or a flush,
// mode change, truncation, reservation or close of the file being saved. (A refused owner or attribute on a
// fresh staging file only sends the save in place.)
bool FaultHitTheSavedData();
