#pragma once
// Inside the platform layer: how a save reaches an existing regular file. The staged route writes
// a new file beside it and renames it over the name, so a failure leaves the old file whole; it is
// taken only where the new file can be made everything the old one was. Elsewhere the file is
// written in place, as a plain create-and-write would.
#include <sys/stat.h>

#include <string>

struct SaveTarget {
  std::string name;    // the file itself, symbolic links resolved
  std::string folder;
  struct stat info {};  // before the save
};

// The staging file's name: recognisably the target's, so a later save can find one left behind.
std::string StagingTemplate(const SaveTarget& target);

// Whether the staging name stays within the folder's limit on names.
bool StagingNameFits(const SaveTarget& target);
// Whether the staged route is possible, judged before anything is created.
bool StagingCanKeepTheFile(const SaveTarget& target);

// Gives the fresh staging file the target's owner, group and extended attributes (ACLs among
// them); false when any of that is refused, and the file must be written in place instead.
bool CopyIdentity(const SaveTarget& target, int stagingHandle);

// Removes the staging files of earlier saves of the target whose writers are gone. Only a writer
// holding the target's lock may call it: then no other writer of it is between creating a staging
// file and locking it.
void RemoveStaleStagingFiles(const SaveTarget& target);
