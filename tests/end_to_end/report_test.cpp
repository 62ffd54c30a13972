// `ozmira report` against a real driver: one file with the versions, status, settings,
// information replies and profile as the tool and the library see them, and a recording
// that `ozmira-driver --replay` plays back with no device; and what the driver says of a
// report it cannot play.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

// Drives the report tool and the driver as processes and checks what passes between them: the text
// of a written report, cut into named sections, and then the driver's replay of it, or its
// refusal. The tests share one report path and the environment handed to the tools, so a driver
// has to be up before a report is asked for, and the live one has to be gone before a replay takes
// its place.
class ReportTest : public ToolSessionTest {
 protected:
  std::string ReportPath() const { return profileDir_ + "/bug.report"; }
};

// The sections of a report, by name, in their order; empty when it is no report.
std::vector<std::pair<std::string, std::string>> Sections(const std::string& report) {
  // Each section is a header `== name size`, that many bytes, and one newline. For `== versions
  // 3\nabc\n` after the 21-byte signature, the header's newline is at 34, the body is 35 to 37,
  // and the next header starts at 39.
  std::vector<std::pair<std::string, std::string>> sections;
  const std::string signature = "OzmiraDev bug report\n";
  if (report.rfind(signature, 0) != 0) return sections;
  for (std::size_t at = signature.size(); at < report.size();) {
    const std::size_t end = report.find('\n', at);
    const std::string header = report.substr(at, end - at);
    // The last space splits name from size, since a name may hold spaces itself, as `profile
    // <path>` does.
    const std::size_t space = header.rfind(' ');
    const std::size_t size = std::stoul(header.substr(space + 1));
    sections.emplace_back(header.substr(3, space - 3), report.substr(end + 1, size));
    // Stepping by the stated size, not by searching for the next `== `, lets a body hold any
    // bytes, newlines included.
    at = end + 1 + size + 1;
  }
  return sections;
}

TEST_F(ReportTest, HoldsWhatTheToolSeesAndItsRecordingPlaysBack) {
  const std::string script = profileDir_ + "/still.txt";
  // The temporary stream closes at the end of the statement, so the script is whole on disk before
  // the driver reads it.
  std::ofstream(script) << "0 user 0\n0 raw 0 123 456\n0 power 0 50 60\n";
  auto driver = StartDriver({"--rate", "100", "--scenario", script});
  ASSERT_EQ(Cli({"settings", "set", "D0", "2.25"}).status, 0);
  RunResult run = Cli({"report", ReportPath(), "--seconds", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("ozmira report: " + ReportPath()), std::string::npos) << run.err;
  // The live driver ends here, so the readings checked at the end can only come from the replay.
  driver.reset();

  const auto sections = Sections(ReadWholeFile(ReportPath()));
  std::vector<std::string> names;
  for (const auto& section : sections) names.push_back(section.first);
  const std::vector<std::string> expected = {
      "versions", "status", "settings", "info", "profile " + ProfilePath(), "recording"};
  // Fatal on a mismatch, because the `at` calls below throw for a missing name. Equality also
  // rules out duplicates, which the map would silently drop.
  ASSERT_EQ(names, expected);
  const std::map<std::string, std::string> text(sections.begin(), sections.end());
  EXPECT_NE(text.at("versions").find("tool ozmira " + std::to_string(OZMIRADEV_VERSION_MAJOR)),
            std::string::npos)
      << text.at("versions");
  EXPECT_NE(text.at("versions").find("library /"), std::string::npos) << text.at("versions");
  EXPECT_NE(text.at("status").find("\"driver\":\"alive\""), std::string::npos);
  EXPECT_NE(text.at("settings").find("\"D0\":2.25,"), std::string::npos);
  EXPECT_NE(text.at("info").find("\"podVersion\":\"POD firmware"), std::string::npos);
  EXPECT_EQ(text.at("profile " + ProfilePath()), ReadWholeFile(ProfilePath()));

  // Played back with no device: the readings and settings of the report's recording.
  auto replay = StartDriver({"--replay", ReportPath()});
  ASSERT_NE(OZ_Initialize(), nullptr);
  EXPECT_EQ(OZ_GetRawX(0), 123);
  EXPECT_EQ(OZ_GetRawY(0), 456);
  // 2.25 is exact in binary, so plain equality holds.
  EXPECT_EQ(OZ_GetD0(), 2.25);
}

TEST_F(ReportTest, NamesNoHomeFolderNorUserUnlessFull) {
  // The profile in a folder named as the account, inside the home folder.
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string folder = profileDir_ + "/" + account->pw_name;
  std::filesystem::create_directory(folder);
  std::ofstream(folder + "/Ozmira.ini") << "[Settings]\nD0=1.500000\n";
  // Put at the front, so that a lookup taking the first match finds these before any later entry
  // of the same name.
  environment_.insert(environment_.begin(),
                      {"HOME=" + profileDir_, "OZMIRA_PROFILE_DIR=" + folder});
  auto driver = StartDriver({"--rate", "100"});
  for (const bool full : {false, true}) {
    std::vector<std::string> arguments = {"report", ReportPath(), "--seconds", "0.1"};
    if (full) arguments.push_back("--full");
    const RunResult run = Cli(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto sections = Sections(ReadWholeFile(ReportPath()));
    std::string names, text;
    for (const auto& [name, bytes] : sections) {
      names += name + "\n";
      // The recording adds only its name to the search, not its bytes.
      if (name != "recording") text += bytes;
    }
    const std::string profile = full ? folder + "/Ozmira.ini" : "~/USER/Ozmira.ini";
    EXPECT_NE(names.find("\nprofile " + profile + "\n"), std::string::npos) << names;
    // One comparison covers both passes: without `--full` the folder must be absent, with it
    // present, at least in the profile's name.
    EXPECT_EQ((names + text).find(profileDir_) == std::string::npos, !full) << names << text;
    EXPECT_NE(text.find("[Settings]\nD0=1.500000\n"), std::string::npos);  // the file as it is
  }
}

TEST_F(ReportTest, AReportTheDriverCannotPlayIsRefusedWithOneLine) {
  const std::string signature = "OzmiraDev bug report\n";
  struct Case {
    const char* what;
    std::string bytes, says;
  };
  const Case cases[] = {
      {"no recording", signature + "== versions 3\nabc\n", "holds no recording"},
      {"a wrong header", signature + "versions 3\nabc\n", "'versions 3' is no section header"},
      {"a section past the end", signature + "== versions 300\nabc\n", "ends inside a section"},
      {"a recording that is none", signature + "== recording 3\nabc\n", "report "},
  };
  for (const Case& c : cases) {
    // Truncating makes each row's bytes the whole file, with nothing left of the row before.
    std::ofstream(ReportPath(), std::ios::binary | std::ios::trunc) << c.bytes;
    RunResult run = RunProgram({OZMIRA_DRIVER, "--replay", ReportPath()}, environment_);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err.rfind("ozmira-driver: report " + ReportPath() + ": ", 0), 0u)
        << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
    // A refused replay must leave no shared memory behind for a client to find.
    EXPECT_FALSE(SharedMemoryExists(BlockName())) << c.what;
  }

  // No driver runs now. The new name matters, as the loop has left a file at the usual path.
  RunResult missing = Cli({"report", ReportPath() + ".new"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, NoDriverLine(space_));
  EXPECT_FALSE(std::filesystem::exists(ReportPath() + ".new"));
}

}  // namespace
}  // namespace ozmira::test
