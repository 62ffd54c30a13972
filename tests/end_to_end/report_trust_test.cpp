// What `ozmira report` copies of the profile, a report being made to be shown to others:
// the profile is read by the trust rule of a save, so that a link another user planted,
// a folder others may write (by its mode or its access list), a folder of another user
// or a file of the system leaves the profile out, with the reason, and no byte of what
// lies behind it reaches the report. Run as root and as a second account (nobody,
// through setpriv, with the tools copied where it can reach them); the other account of
// each scene is nobody for root and user 65533 for nobody.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534, kAnotherAccount = 65533;

class ReportTrustTest : public ToolSessionTest {
 protected:
  void SetUp() override {
    ToolSessionTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two accounts";
    ASSERT_EQ(chmod(profileDir_.c_str(), 0755), 0);
  }

  // A folder of `owner`'s with `mode`, for one scene.
  fs::path Folder(const std::string& name, uid_t owner, mode_t mode) const {
    const fs::path folder = fs::path(profileDir_) / name;
    fs::create_directory(folder);
    EXPECT_EQ(chown(folder.c_str(), owner, owner), 0);
    EXPECT_EQ(chmod(folder.c_str(), mode), 0);
    return folder;
  }

  // A file of `owner`'s, `mode`, holding `text`.
  static void File(const fs::path& path, uid_t owner, mode_t mode, const std::string& text) {
    std::ofstream(path) << text;
    EXPECT_EQ(chown(path.c_str(), owner, owner), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
  }

  static void Link(const fs::path& target, const fs::path& link, uid_t owner) {
    fs::create_symlink(target, link);
    EXPECT_EQ(lchown(link.c_str(), owner, owner), 0);
  }
};

// The profile section of the report at `path`: its header line and its bytes.
std::string ProfileSection(const std::string& report) {
  const std::size_t at = report.find("\n== profile ");
  if (at == std::string::npos) return "";
  const std::size_t end = report.find("\n== recording ", at + 1);
  return report.substr(at + 1, end - at);
}

TEST_F(ReportTrustTest, AProfileThatASaveWouldNotTrustIsLeftOutWithItsReason) {
  const StagedTools tools = StageTools(profileDir_ + "/tools");
  for (const uid_t caller : {uid_t{0}, kNobody}) {
    const uid_t other = caller == 0 ? kNobody : kAnotherAccount;
    const std::string who = caller == 0 ? "root" : "nobody", otherId = std::to_string(other);
    const std::string secret = "SECRET-OF-" + who;
    // A file only the caller may read, which a read through a link would copy.
    const fs::path secretFile = fs::path(profileDir_) / ("secret-" + who);
    File(secretFile, caller, 0600, "[Settings]\nMx=" + secret + "\n");
    const fs::path out = Folder("out-" + who, caller, 0700);

    struct Scene {
      std::string name;
      fs::path folder;
      std::string section;  // the profile section's bytes
    };
    std::vector<Scene> scenes;
    // Like /tmp: the other account's link at the profile's name.
    const fs::path sticky = Folder("sticky-" + who, 0, 01777);
    Link(secretFile, sticky / "Ozmira.ini", other);
    scenes.push_back({"a planted link in a 1777 folder", sticky,
                      "(left out: the link " + (sticky / "Ozmira.ini").string() +
                          " is owned by user " + otherId + ", neither you nor root)\n"});
    const fs::path open = Folder("open-" + who, caller, 0777);
    File(open / "Ozmira.ini", caller, 0600, "[Settings]\nMx=" + secret + "\n");
    scenes.push_back({"a folder others may write", open,
                      "(left out: " + open.string() + " is writable by others)\n"});
    const fs::path listed = Folder("listed-" + who, caller, 0755);
    File(listed / "Ozmira.ini", caller, 0600, "[Settings]\nMx=" + secret + "\n");
    ASSERT_EQ(std::system(("setfacl -m u:" + otherId + ":rwx " + listed.string()).c_str()), 0);
    scenes.push_back({"a folder its access list lets another write", listed,
                      "(left out: " + listed.string() + " is writable by user " + otherId +
                          " through its access list)\n"});
    const fs::path others = Folder("others-" + who, other, 0755);
    File(others / "Ozmira.ini", other, 0644, "[Settings]\nMx=1.5\n");
    scenes.push_back({"another account's folder", others,
                      "(left out: " + others.string() + " is owned by user " + otherId +
                          ", neither you nor root)\n"});
    const fs::path environ = Folder("environ-" + who, caller, 0700);
    Link("/proc/self/environ", environ / "Ozmira.ini", caller);
    scenes.push_back({"an own link to /proc/self/environ", environ, ""});
    const fs::path own = Folder("own-" + who, caller, 0700);
    File(own / "Ozmira.ini", caller, 0600, "[Settings]\nMx=1.25\n");
    scenes.push_back({"a profile of the caller's own", own, "[Settings]\nMx=1.25\n"});

    ChildProcess driver(AsUser(caller, {tools.driver, "--rate", "200"}), tools.environment,
                        LogPath());
    ASSERT_TRUE(WaitForSharedMemory(BlockName(), 5000)) << who;
    for (const Scene& scene : scenes) {
      SCOPED_TRACE(who + ", " + scene.name);
      std::vector<std::string> environment = tools.environment;
      environment.insert(environment.begin(), {"OZMIRA_PROFILE_DIR=" + scene.folder.string(),
                                               "SECRET_OF_THE_ENVIRONMENT=" + secret});
      const std::string report = (out / (scene.folder.filename().string() + ".report")).string();
      const RunResult run = RunProgram(
          AsUser(caller, {tools.cli, "report", report, "--seconds", "0.1", "--full"}), environment);
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string text = ReadWholeFile(report);
      EXPECT_EQ(text.find(secret), std::string::npos);
      const std::string section = ProfileSection(text);
      const std::string header = "== profile " + (scene.folder / "Ozmira.ini").string() + " ";
      ASSERT_EQ(section.rfind(header, 0), 0u) << section;
      const std::string bytes = section.substr(section.find('\n') + 1);
      if (scene.section.empty())  // the file of the system: its own pid is in the reason
        EXPECT_NE(bytes.find("bytes its size says"), std::string::npos) << bytes;
      else
        EXPECT_EQ(bytes, scene.section + "\n");
    }
    // status gives the planted link the same reason.
    std::vector<std::string> environment = tools.environment;
    environment.insert(environment.begin(), "OZMIRA_PROFILE_DIR=" + sticky.string());
    const RunResult status = RunProgram(AsUser(caller, {tools.cli, "status"}), environment);
    EXPECT_NE(status.out.find(scenes[0].section.substr(11, scenes[0].section.size() - 13)),
              std::string::npos)
        << status.out;
    driver.Stop(SIGTERM);
  }
}

}  // namespace
}  // namespace ozmira::test
