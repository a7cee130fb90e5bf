/*
 * Tests that a batch of files is written as a unit: Add prepares the new contents without touching
 * the destinations, and Commit puts them in place. A batch destroyed without Commit must leave the
 * folder as it was.
 */
#include "cli/file_batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/temp_folder.h"

namespace {

// The two contents differ in length as well, so a partly overwritten file would show.
const std::vector<std::uint8_t> Old = {'o', 'l', 'd'};
const std::vector<std::uint8_t> New = {'n', 'e', 'w', '!'};

TEST(FileBatch, FilesTakeTheirPlacesTogetherAtCommit) {
  TempFolder folder;
  WriteBytes(folder / "a", Old);
  ::chmod((folder / "a").c_str(), 0640);
  {
    FileBatch batch;
    ASSERT_EQ(batch.Add(folder / "a", New), 0);
    ASSERT_EQ(batch.Add(folder / "b", New), 0);
    EXPECT_EQ(ReadBytes(folder / "a"), Old);
    EXPECT_FALSE(std::filesystem::exists(folder / "b"));
    ASSERT_EQ(batch.Commit(), 0);
  }
  EXPECT_EQ(ReadBytes(folder / "a"), New);
  EXPECT_EQ(ReadBytes(folder / "b"), New);
  // The listing also proves that no working file stays behind after the commit.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b"}));
  struct stat info {};
  ASSERT_EQ(::stat((folder / "a").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);  // a replaced file keeps its permissions
}

TEST(FileBatch, WithoutCommitNothingChangesAndNothingIsLeft) {
  TempFolder folder;
  WriteBytes(folder / "a", Old);
  {
    // The inner scope ends the batch before the folder is examined.
    FileBatch batch;
    ASSERT_EQ(batch.Add(folder / "a", New), 0);
    ASSERT_EQ(batch.Add(folder / "b", New), 0);
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(ReadBytes(folder / "a"), Old);
}

TEST(FileBatch, AFailureNamesTheFile) {
  TempFolder folder;
  FileBatch batch;
  // The parent folder doesn't exist, so the error already comes from Add, as an errno value.
  const std::string missing = folder / "no/such/file";
  EXPECT_EQ(batch.Add(missing, New), ENOENT);
  EXPECT_EQ(batch.FailedName(), missing);
}

}  // namespace
