// The profile service in folders that others may write, or with links and files that
// others planted: a folder or file is trusted only when the caller or root owns it and
// neither its group nor others may write it, and a link is followed only when the caller
// or root owns it. Whatever is refused is left exactly as it was.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "OzmiraDev.h"
#include "platform/posix/base/trusted_path.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/Fork.h"
#include "tests/support/Process.h"

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody: a user that is neither the test nor root

void MakeFolder(const fs::path& folder, mode_t mode, uid_t owner, gid_t group) {
  fs::create_directories(folder);
  ASSERT_EQ(chmod(folder.c_str(), mode), 0);
  ASSERT_EQ(chown(folder.c_str(), owner, group), 0);
}

void MakeFolder(const fs::path& folder, mode_t mode, uid_t owner) {
  MakeFolder(folder, mode, owner, owner);
}

void MakeFile(const fs::path& file, const std::string& text, mode_t mode, uid_t owner) {
  std::ofstream(file, std::ios::binary) << text;
  ASSERT_EQ(chmod(file.c_str(), mode), 0);
  ASSERT_EQ(chown(file.c_str(), owner, owner), 0);
}

void MakeLink(const fs::path& target, const fs::path& link, uid_t owner) {
  fs::create_symlink(target, link);
  ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
}

// Every name below a folder with its content (links as their target), so that a test
// sees any file made, changed or removed anywhere in it.
std::set<std::string> Snapshot(const fs::path& folder) {
  std::set<std::string> seen;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
    const fs::path& path = it->path();
    std::string entry = fs::relative(path, folder).string();
    if (fs::is_symlink(path))
      entry += " -> " + fs::read_symlink(path).string();
    else if (fs::is_regular_file(path))
      entry += " = " + ReadWholeFile(path.string());
    seen.insert(entry);
  }
  return seen;
}

// An entry of the access list of `path` that lets `user` write it (setfacl, of the acl
// package).
void GrantWrite(const fs::path& path, uid_t user) {
  const std::string command = "setfacl -m u:" + std::to_string(user) + ":rwx " + path.string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class ProfileTrustTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant files of another user";
    root_ = profileDir_;
  }
  fs::path root_;
};

TEST_F(ProfileTrustTest, AFolderFileOrLinkThatOthersControlIsRefusedAndLeftUntouched) {
  const std::string victimText = "root:x:0:0:root:/root:/bin/bash\n";
  struct Row {
    const char* what;
    // Plants the scene under `root` and returns the profile folder to use.
    std::function<fs::path(const fs::path& root)> plant;
    const char* reason;  // part of the debug text that says why
  };
  const Row rows[] = {
      {"a link planted in a folder that everyone may write (1777)",
       [&](const fs::path& root) {
         MakeFolder(root / "public", 01777, 0);
         MakeLink(root / "victim", root / "public/Ozmira.ini", kOtherUser);
         return root / "public";
       },
       "writable by others"},
      {"a link of another user in the caller's own folder",
       [&](const fs::path& root) {
         MakeFolder(root / "own", 0755, 0);
         MakeLink(root / "victim", root / "own/Ozmira.ini", kOtherUser);
         return root / "own";
       },
       "owned by user 65534"},
      {"a profile folder that is another user's link to a folder of the caller's",
       [&](const fs::path& root) {
         MakeFolder(root / "chosen", 0755, 0);
         MakeLink(root / "chosen", root / "config", kOtherUser);
         return root / "config";
       },
       "owned by user 65534"},
      {"a profile folder of another user",
       [&](const fs::path& root) {
         MakeFolder(root / "theirs", 0755, kOtherUser);
         return root / "theirs";
       },
       "owned by user 65534"},
      {"a profile folder that its group may write, a group with other members",
       [&](const fs::path& root) {
         MakeFolder(root / "shared", 0775, 0, kOtherUser);
         return root / "shared";
       },
       "writable by its group 65534, which is not its owner's private group"},
      {"a folder higher up that a group with other members may write",
       [&](const fs::path& root) {
         MakeFolder(root / "team", 0775, 0, kOtherUser);
         MakeFolder(root / "team/own", 0755, 0);
         return root / "team/own";
       },
       "team is writable by its group 65534"},
      {"another user's link higher up the path, to a folder of the caller's",
       [&](const fs::path& root) {
         MakeFolder(root / "elsewhere", 0755, 0);
         MakeLink(root / "elsewhere", root / "up", kOtherUser);
         return root / "up/config/ozmira";  // missing: it would be made in "elsewhere"
       },
       "up is owned by user 65534"},
      {"a profile file of another user",
       [&](const fs::path& root) {
         MakeFolder(root / "own", 0755, 0);
         MakeFile(root / "own/Ozmira.ini", "[Settings]\r\nD0=7\r\n", 0644, kOtherUser);
         return root / "own";
       },
       "owned by user 65534"},
      {"a profile file that others may write",
       [&](const fs::path& root) {
         MakeFolder(root / "own", 0755, 0);
         MakeFile(root / "own/Ozmira.ini", "[Settings]\r\nD0=7\r\n", 0646, 0);
         return root / "own";
       },
       "writable by others"},
      {"a read-only profile file (0444), which root too leaves alone, as Windows does",
       [&](const fs::path& root) {
         MakeFolder(root / "own", 0755, 0);
         MakeFile(root / "own/Ozmira.ini", "[Settings]\r\nD0=7\r\n", 0444, 0);
         return root / "own";
       },
       "Ozmira.ini is read-only"},
      {"the caller's link to a file of another user",
       [&](const fs::path& root) {
         MakeFolder(root / "own", 0755, 0);
         MakeFile(root / "their.profile", "PATH=/bin\n", 0644, kOtherUser);
         MakeLink(root / "their.profile", root / "own/Ozmira.ini", 0);
         return root / "own";
       },
       "owned by user 65534"},
      {"a profile folder whose access list lets another user write it",
       [&](const fs::path& root) {
         MakeFolder(root / "listed", 0755, 0);
         GrantWrite(root / "listed", kOtherUser);
         return root / "listed";
       },
       "listed is writable by user 65534 through its access list"},
      {"a profile file whose access list lets another user write it",
       [&](const fs::path& root) {
         MakeFolder(root / "own", 0755, 0);
         MakeFile(root / "own/Ozmira.ini", "[Settings]\r\nD0=7\r\n", 0644, 0);
         GrantWrite(root / "own/Ozmira.ini", kOtherUser);
         return root / "own";
       },
       "Ozmira.ini is writable by user 65534 through its access list"},
      {"the caller's link to a folder that everyone may write",
       [&](const fs::path& root) {
         MakeFolder(root / "public", 01777, 0);
         MakeLink(root / "public", root / "config", 0);
         return root / "config";
       },
       "writable by others"},
  };
  Connect();
  int index = 0;
  for (const Row& row : rows) {
    const fs::path scene = root_ / ("scene" + std::to_string(index++));
    fs::create_directories(scene);
    MakeFile(scene / "victim", victimText, 0644, 0);
    const fs::path folder = row.plant(scene);
    setenv("OZMIRA_PROFILE_DIR", folder.c_str(), 1);
    const std::set<std::string> before = Snapshot(scene);
    ozmira::testing::TakeDebugTexts();

    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("Settings", "D0", "1.000000", "Ozmira.ini"))
        << row.what;
    EXPECT_EQ(GetLastError(), DWORD{EACCES}) << row.what;
    EXPECT_EQ(Snapshot(scene), before) << row.what;
    const std::vector<std::string> texts = ozmira::testing::TakeDebugTexts();
    ASSERT_EQ(texts.size(), 1u) << row.what;
    EXPECT_NE(texts[0].find(row.reason), std::string::npos) << row.what << ": " << texts[0];
    // A whole save of nineteen keys, refused, says so once.
    EXPECT_EQ(OZ_SetD0(1), 1);
    const std::vector<std::string> saveTexts = ozmira::testing::TakeDebugTexts();
    ASSERT_EQ(saveTexts.size(), 1u) << row.what;
    EXPECT_NE(saveTexts[0].find(row.reason), std::string::npos) << row.what << ": " << saveTexts[0];
    EXPECT_EQ(Snapshot(scene), before) << row.what;
  }
}

TEST_F(ProfileTrustTest, LinksOfTheCallerOrOfRootAreFollowed) {
  // The caller is an ordinary user here (nobody), so that a link of root's is not one of
  // the caller's own: the usual dotfile links, made by the user or by an administrator.
  MakeFolder(root_ / "home", 0700, kOtherUser);
  MakeFolder(root_ / "home/dotfiles", 0700, kOtherUser);
  MakeFile(root_ / "home/dotfiles/ozmira.ini", "[Settings]\nD0=1\n", 0600, kOtherUser);
  MakeLink(root_ / "home/dotfiles", root_ / "home/config", 0);
  MakeLink(root_ / "home/dotfiles/ozmira.ini", root_ / "home/dotfiles/Ozmira.ini", kOtherUser);
  setenv("OZMIRA_PROFILE_DIR", (root_ / "home/config").c_str(), 1);
  int result = RunInChild(
      [] { return WritePrivateProfileStringA("Settings", "D0", "2", "Ozmira.ini") ? 0 : 1; }, true);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadWholeFile((root_ / "home/dotfiles/ozmira.ini").string()), "[Settings]\nD0=2\n");
  EXPECT_TRUE(fs::is_symlink(root_ / "home/dotfiles/Ozmira.ini"));
}

TEST_F(ProfileTrustTest, ATemporaryNamePlantedByAnotherUserDoesNotStopTheWrite) {
  // A sticky folder of the caller's: the caller may not remove what root left in it.
  MakeFolder(root_ / "home", 01700, kOtherUser);
  MakeFile(root_ / "home/.Ozmira.ini.tmp", "planted", 0600, 0);
  setenv("OZMIRA_PROFILE_DIR", (root_ / "home").c_str(), 1);
  for (const char* value : {"1", "2"}) {
    int result = RunInChild(
        [value] {
          return WritePrivateProfileStringA("Settings", "D0", value, "Ozmira.ini") ? 0 : 1;
        },
        true);
    EXPECT_EQ(result, 0) << value;
    EXPECT_EQ(ReadWholeFile((root_ / "home/Ozmira.ini").string()),
              std::string("[Settings]\r\nD0=") + value + "\r\n");
  }
  EXPECT_EQ(ReadWholeFile((root_ / "home/.Ozmira.ini.tmp").string()), "planted");
}

TEST_F(ProfileTrustTest, ASetterRefusedItsFolderStillStoresReturnsOneAndSaysWhyWhenAsked) {
  Connect();
  MakeFolder(root_ / "public", 01777, 0);
  setenv("OZMIRA_PROFILE_DIR", (root_ / "public").c_str(), 1);
  setenv("OZMIRA_DEBUG", "1", 1);
  ::testing::internal::CaptureStderr();
  const int result = OZ_SetD0(1.5);
  const std::string said = ::testing::internal::GetCapturedStderr();
  unsetenv("OZMIRA_DEBUG");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(OZ_GetD0(), 1.5);
  EXPECT_TRUE(fs::is_empty(root_ / "public"));
  EXPECT_NE(said.find("Ozmira.ini"), std::string::npos) << said;
  EXPECT_NE(said.find("writable by others"), std::string::npos) << said;
}

// The private-group rule over made-up account databases: a group may write a folder or
// file of its owner's when the owner is its one member, however the member is recorded.
TEST(PrivateGroupTest, TheOwnerIsTheOneMember) {
  const uid_t ann = 4242;
  const struct {
    const char* what;
    platform::GroupMembers members;
    bool isPrivate;
  } rows[] = {
      {"the owner's primary group, nobody else's", {true, {ann}, {}}, true},
      {"a group listing the owner alone", {true, {}, {"ann"}}, true},
      {"the owner's primary group, listing the owner", {true, {ann}, {"ann"}}, true},
      {"another account's primary group too", {true, {ann, 4243}, {}}, false},
      {"listing another member too", {true, {ann}, {"ann", "bob"}}, false},
      {"listing another member only", {true, {}, {"bob"}}, false},
      {"a group of no one (as setgid programs use)", {true, {}, {}}, false},
      {"a group the database does not know", {false, {}, {}}, false},
  };
  for (const auto& row : rows)
    EXPECT_EQ(platform::IsPrivateGroup(row.members, ann, "ann"), row.isPrivate) << row.what;
}

// The same rule on a real disk, for a user with a private group and a umask of 002. The
// accounts are the test's own and leave the machine as it was: a child of the test, in a
// mount namespace of its own, sees made-up /etc/passwd and /etc/group bound over the
// real ones, and becomes the user "ann" there; nothing outside the child sees them.
TEST_F(ProfileTrustTest, AUserWithAPrivateGroupSavesInTheFoldersAUmaskOf002Makes) {
  const fs::path accounts = root_ / "accounts";
  fs::create_directories(accounts);
  std::ofstream(accounts / "passwd") << "root:x:0:0:root:/root:/bin/sh\n"
                                        "ann:x:4242:4242:ann:/nonexistent:/bin/sh\n"
                                        "bob:x:4243:4243:bob:/nonexistent:/bin/sh\n";
  std::ofstream(accounts / "group") << "root:x:0:\nann:x:4242:\nbob:x:4243:\nteam:x:4344:ann,bob\n";
  MakeFolder(root_ / "home", 0775, 4242);  // as mkdir makes it under umask 002
  MakeFolder(root_ / "home/config", 02775, 4242);
  MakeFile(root_ / "home/config/Ozmira.ini", "[Settings]\r\nD0=1\r\n", 0664, 4242);
  MakeFolder(root_ / "home/team", 0775, 4242, 4344);
  const int result = RunInChild([&] {
    if (unshare(CLONE_NEWNS) != 0) return 10;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 11;
    for (const char* file : {"passwd", "group"})
      if (mount((accounts / file).c_str(), (fs::path("/etc") / file).c_str(), nullptr, MS_BIND,
                nullptr) != 0)
        return 12;
    if (setgroups(0, nullptr) != 0 || setgid(4242) != 0 || setuid(4242) != 0) return 13;
    umask(002);
    setenv("OZMIRA_PROFILE_DIR", (root_ / "home/config").c_str(), 1);
    if (!WritePrivateProfileStringA("Settings", "D0", "2", "Ozmira.ini")) return 1;
    setenv("OZMIRA_PROFILE_DIR", (root_ / "home/made/by/the/save").c_str(), 1);
    if (!WritePrivateProfileStringA("Settings", "D0", "3", "Ozmira.ini")) return 2;
    // A group of two may not write the profile's folder.
    setenv("OZMIRA_PROFILE_DIR", (root_ / "home/team").c_str(), 1);
    if (WritePrivateProfileStringA("Settings", "D0", "4", "Ozmira.ini")) return 3;
    return GetLastError() == EACCES ? 0 : 4;
  });
  if (result >= 10) GTEST_SKIP() << "cannot make a mount namespace with made-up accounts";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadWholeFile((root_ / "home/config/Ozmira.ini").string()), "[Settings]\r\nD0=2\r\n");
  EXPECT_EQ(ReadWholeFile((root_ / "home/made/by/the/save/Ozmira.ini").string()),
            "[Settings]\r\nD0=3\r\n");
  EXPECT_TRUE(fs::is_empty(root_ / "home/team"));
}

}  // namespace
}  // namespace ozmira::test
