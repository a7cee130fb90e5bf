// Who saves which file in which folder. Each case arranges a folder and a set as the superuser,
// then a child process with the saver's ids loads the set, edits it and saves it. After the save
// the file has the new contents under every name that reached it, and is still what it was: the
// same owner, group, mode (setuid and setgid cleared), extended attributes and ACLs, with no
// staging file left. The cases also pin which of the two routes each situation takes.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "driver/start_up.h"
#include "pictures/picture_set.h"
#include "support/qep_bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each user has a group of the same number, because the test passes the saver's id as its group
// too. The setfacl commands below spell out 4343 as text, so a change to Other must be made there
// as well.
constexpr uid_t User = 4242;
constexpr uid_t Other = 4343;
constexpr gid_t UserGroup = 4242;
constexpr gid_t OtherGroup = 4343;

// Sets built with different speeds differ only in that field, so Set(3) edited to speed 7 must
// match Set(7) byte for byte.
QepFile Set(std::uint8_t speed) {
  QepFile file;
  for (std::uint8_t p = 0; p < 3; ++p) {
    file.records.push_back(PatternRecord(20, 10, p));
    file.records.back().speed = speed;
  }
  return file;
}

struct Scene {
  fs::path folder;          // the set's folder, "d" in the test's own folder
  std::string set;          // the file
  std::string saveAs;       // the name the saver uses
  std::vector<std::string> otherNames;  // further names that must reach the saved contents
};

// A failed ASSERT leaves only this helper. The test is marked as failed, but the caller goes on.
void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// The owner comes first because chown can clear the setuid and setgid bits, which the chmod then
// sets.
void Own(const fs::path& path, uid_t owner, gid_t group, mode_t mode) {
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Calls a size-then-fill function of the xattr family.
template <typename Call>
std::string Fetch(Call call) {
  // A call with size 0 asks how much room is needed. An error gives a negative number, which ends
  // up as an empty string.
  const ssize_t size = call(nullptr, 0);
  std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  const ssize_t got = call(bytes.data(), bytes.size());
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

std::map<std::string, std::string> Attributes(const std::string& file) {
  std::map<std::string, std::string> attributes;
  const std::string names =
      Fetch([&](char* b, std::size_t n) { return ::listxattr(file.c_str(), b, n); });
  // The names lie one after another, each ended by a zero byte, so a step is the name's length
  // plus one. POSIX ACLs show up in this list as system attributes, so comparing the map covers
  // them too.
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    const char* name = names.c_str() + at;
    attributes[name] =
        Fetch([&](char* b, std::size_t n) { return ::getxattr(file.c_str(), name, b, n); });
  }
  return attributes;
}

// The saver's process: only its own ids and no supplementary groups but its own.
[[noreturn]] void SaveAs(uid_t user, gid_t group, const std::string& name) {
  // Groups go first and the user id last, since a process that has given up the superuser's id may
  // no longer change its groups. Real, effective and saved ids are all set, so there is no way
  // back.
  const gid_t groups[] = {group};
  if (::setgroups(1, groups) != 0 || ::setresgid(group, group, group) != 0 ||
      ::setresuid(user, user, user) != 0) {
    ::_exit(90);
  }
  PictureSetName = name;
  PictureCount = ReadPictureCount();
  LoadPictureSet();
  for (FrameInfo& frame : FrameTable) frame.Speed = 7;
  // A save that fails ends the process with a status of its own, so status 0 is reached only when
  // the save returns. Leaving through _exit skips the exit handlers inherited from the test
  // process.
  SavePictureSet();
  ::_exit(0);
}

// Staged writes a new file and puts it under the old name; InPlace writes into the existing file,
// which keeps its inode.
enum class Route { Staged, InPlace };

struct Owned {
  uid_t owner;
  gid_t group;
  mode_t mode;
};

struct RouteCase {
  const char* name;
  uid_t saver;  // in the group of the same number, and no other
  Owned file, folder;
  Route route;
  std::function<void(Scene&)> arrange = {};  // after the set is written: names, ACLs, attributes
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }

class SaveBy : public ::testing::TestWithParam<RouteCase> {};

TEST_P(SaveBy, AnyoneKeepsWhatTheFileIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to make files of other users";
  const RouteCase& c = GetParam();
  TempFolder top;
  // The saver runs under another id and must be able to pass through this folder to reach the set.
  fs::permissions(top.path(), fs::perms::all);
  Scene scene{top.path() / "d", "", "", {}};
  fs::create_directory(scene.folder);
  scene.set = (scene.folder / "set.qep").string();
  scene.saveAs = scene.set;
  WriteBytes(scene.set, QepBytes(Set(3)));
  // Arranging comes before setting owners and modes, because it may rename the set and because it
  // needs to leave the final ids and modes to the two calls below.
  if (c.arrange) c.arrange(scene);
  Own(scene.set, c.file.owner, c.file.group, c.file.mode);
  Own(scene.folder, c.folder.owner, c.folder.owner, c.folder.mode);

  // Taken after all the arranging, so that it shows exactly what the saver finds.
  struct stat before {};
  ASSERT_EQ(::stat(scene.set.c_str(), &before), 0);
  const auto attributesBefore = Attributes(scene.set);
  // The saver gives up its ids for good, so it needs a process of its own. SaveAs does not return,
  // and the child never reaches the checks.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) SaveAs(c.saver, static_cast<gid_t>(c.saver), scene.saveAs);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the save ended the program with that status";

  struct stat after {};
  ASSERT_EQ(::stat(scene.set.c_str(), &after), 0);
  const std::vector<std::uint8_t> saved = QepBytes(Set(7));
  EXPECT_EQ(ReadBytes(scene.set), saved);
  for (const std::string& name : scene.otherNames) EXPECT_EQ(ReadBytes(name), saved) << name;
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // A set with mode 06755 must come out as 0755; the sticky bit and the permissions are left
  // alone.
  EXPECT_EQ(after.st_mode, before.st_mode & ~static_cast<mode_t>(S_ISUID | S_ISGID));
  EXPECT_EQ(after.st_nlink, before.st_nlink);
  EXPECT_EQ(Attributes(scene.set), attributesBefore);
  // A staged save exists beside the old file until it takes over the name, so its inode number
  // differs.
  EXPECT_EQ(after.st_ino != before.st_ino, c.route == Route::Staged) << "the route taken";
  for (const auto& entry : fs::directory_iterator(scene.folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".save-"), std::string::npos)
        << entry.path();
  }
}

constexpr Owned UsersFile{User, UserGroup, 0644};
constexpr Owned SuperusersFolder{0, 0, 0755};
constexpr Owned UsersFolder{User, UserGroup, 0755};
// In a sticky folder anyone may create files, but only the owner of a file or of the folder may
// replace it. A user can therefore stage over their own set here, but not over another's.
constexpr Owned StickyFolder{0, 0, 01777};

void Attribute(const Scene& s, const std::string& name) {
  Run("setfattr -n " + name + " -v kept '" + s.set + "'");
}

// Only notes the name to be checked after the save; the caller makes the link.
void SecondName(Scene& s) {
  s.otherNames.push_back((s.folder / "second-name.qep").string());
}

// A set is saved in place where a new file could not take over its name or be given the same
// owner, group and attributes. The user cannot create a file in the superuser's 0755 folder,
// cannot give a file to Other, and cannot give one to a group they are not in. The superuser can
// do all of this, so only the hard link keeps those cases from being staged.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveBy,
    ::testing::Values(
        RouteCase{"SuperuserSavesAnothersSetWithItsAttributes", 0, {User, UserGroup, 0640},
                  SuperusersFolder, Route::Staged,
                  [](Scene& s) {
                    Attribute(s, "user.note");
                    // Attributes named trusted can be read and set only by a privileged process,
                    // which the saver in this case is.
                    Attribute(s, "trusted.note");
                  }},
        RouteCase{"OwnSetInAFolderTheUserMayNotWrite", User, UsersFile, SuperusersFolder, Route::InPlace},
        RouteCase{"OwnSetInASharedStickyFolder", User, UsersFile, StickyFolder, Route::Staged},
        RouteCase{"AnothersWritableSetInASharedStickyFolder", User, {Other, OtherGroup, 0666},
                  StickyFolder, Route::InPlace},
        RouteCase{"AnothersWritableSetInTheUsersOwnFolder", User, {Other, OtherGroup, 0666},
                  UsersFolder, Route::InPlace},
        RouteCase{"OwnSetOfAGroupTheUserIsNotIn", User, {User, OtherGroup, 0664}, UsersFolder,
                  Route::InPlace},
        RouteCase{"SetuidSetGetsAPlainMode", 0, {User, UserGroup, 06755}, SuperusersFolder,
                  Route::Staged},
        RouteCase{"HardLinkedSetuidSet", 0, {User, UserGroup, 06755}, SuperusersFolder, Route::InPlace,
                  [](Scene& s) {
                    SecondName(s);
                    // A new file under the first name would leave the second with the old
                    // contents, so this set has to be written in place.
                    fs::create_hard_link(s.set, s.otherNames.back());
                  }},
        RouteCase{"SavedThroughASymbolicLink", User, UsersFile, UsersFolder, Route::Staged,
                  [](Scene& s) {
                    // The link lies outside the set's folder and must survive the save: the new
                    // file has to replace its target, not the link, for both names to show the new
                    // contents.
                    s.saveAs = (s.folder.parent_path() / "link.qep").string();
                    fs::create_symlink(s.set, s.saveAs);
                    s.otherNames.push_back(s.saveAs);
                  }},
        RouteCase{"NameTooLongForAStagingName", User, UsersFile, UsersFolder, Route::InPlace,
                  [](Scene& s) {
                    // The name is 246 + 4 = 250 bytes long. That leaves 5 of the usual 255, less
                    // than the .save- in a staging name takes.
                    const std::string longName =
                        (s.folder / (std::string(246, 'n') + ".qep")).string();
                    fs::rename(s.set, longName);
                    // Both names must follow the rename, since the ownership calls and the checks
                    // use set while the saver opens saveAs.
                    s.set = s.saveAs = longName;
                  }},
        RouteCase{"OwnSetWithAnAclAndAttributes", User, {User, UserGroup, 0640}, UsersFolder,
                  Route::Staged,
                  [](Scene& s) {
                    // Gives Other an entry of its own, which a staged file has only if the save
                    // copies the ACL.
                    Run("setfacl -m u:4343:rw '" + s.set + "'");
                    Attribute(s, "user.note");
                  }},
        RouteCase{"FoldersDefaultAclStaysOffASetWithout", User, UsersFile, UsersFolder,
                  Route::Staged,
                  [](Scene& s) { Run("setfacl -d -m u:4343:rw '" + s.folder.string() + "'"); }},
        RouteCase{"AttributeTheUserMayNotSet", User, UsersFile, UsersFolder, Route::InPlace,
                  [](Scene& s) {
                    // Setting a security attribute takes privilege, so the user could not give it
                    // to a new file. Writing in place leaves it where it is.
                    Attribute(s, "security.note");
                  }}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

}  // namespace
