// `ozmira calibrate` against `ozmira-driver --scenario calibrate.txt`, both real
// processes, headless: the shipped scenario runs a whole calibration by itself and
// keeps it, and the profile file ends with the new mapping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "OzmiraDev.h"
#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

class CalibrateEndToEndTest : public ToolSessionTest {
 protected:
  void SetUp() override {
    ToolSessionTest::SetUp();
    // Headless, on the screen size of the worked example.
    environment_.push_back("OZMIRA_SCREEN_SIZE=1024x768");
  }
  std::string Profile() const { return ReadWholeFile(ProfilePath()); }
  // The first number under `key` in a JSON text (handset 0's, in the monitor's output).
  static double JsonValue(const std::string& json, const std::string& key) {
    std::size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::strtod(json.c_str() + at + key.size() + 3, nullptr);
  }
  bool BlockExists() const { return SharedMemoryExists(BlockName()); }
};

TEST_F(CalibrateEndToEndTest, ShippedScenarioCalibratesAndKeepsTheWorkedExample) {
  auto driver = StartCalibrationScenario();
  RunResult run = Cli({"calibrate"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kWorkedExampleMapping);

  const std::string profile = Profile();
  for (const char* line : {"[Settings]", "Mx=1.240000", "Bx=-108.000000", "My=1.226667",
                           "By=-229.333333", "D0=1.500000", "ClickStill=5"})
    EXPECT_NE(profile.find(std::string(line) + "\r\n"), std::string::npos) << line << " in\n"
                                                                           << profile;

  // The driver's pointer follows the new mapping: raw (900, 800) is now (1008, 752).
  RunResult monitor = Cli({"monitor", "--once", "--json"});
  EXPECT_NEAR(JsonValue(monitor.out, "x"), 1008, 1e-9) << monitor.out;
  EXPECT_NEAR(JsonValue(monitor.out, "y"), 752, 1e-9) << monitor.out;
}

TEST_F(CalibrateEndToEndTest, MistakesAreOneLineEach) {
  RunResult noDriver = Cli({"calibrate"});
  EXPECT_EQ(noDriver.status, 1);
  EXPECT_EQ(noDriver.err, NoDriverLine(space_));

  RunResult wrong = Cli({"calibrate", "--bogus"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err,
            "ozmira calibrate: unknown argument '--bogus' (try 'ozmira calibrate --help')\n");

  const std::string script = profileDir_ + "/bad.txt";
  std::ofstream(script) << "0 user 0\n# fine so far\n1.5 press 0 elbow\n";
  RunResult badScript = RunProgram({OZMIRA_DRIVER, "--scenario", script}, environment_);
  EXPECT_EQ(badScript.status, 2);  // what it was given is wrong, as for an option
  EXPECT_EQ(badScript.err, "ozmira-driver: " + script +
                               ":3: button must be a name (centre, discard, button1 to button12) "
                               "or a bit number 0 to 15, not 'elbow'\n");
  EXPECT_FALSE(BlockExists());  // never created

  RunResult both =
      RunProgram({OZMIRA_DRIVER, "--scenario", script, "--follow-mouse"}, environment_);
  EXPECT_EQ(both.status, 2);
}

}  // namespace
}  // namespace ozmira::test
