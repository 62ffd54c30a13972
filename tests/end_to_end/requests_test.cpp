// The command-line tool against a real driver process: information replies, infrared
// codes, requests the driver logs, the camera image, and drivers that answer late,
// never, or with lengths outside their areas.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "OzmiraDev.h"
#include "tests/support/DriverRequests.h"
#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

// Runs the command-line tool as a process of its own and checks its exit status, its output and,
// for requests, the driver's log. A test calls StartFastDriver first, with options that choose how
// the driver answers, and then Cli; a test that leaves the first call out meets no driver. The
// driver keeps its state for the whole test, so later commands see what earlier ones sent. The
// exit statuses kept apart are 0 for success, 1 for a command that failed, 2 for wrong arguments
// and 3 for a missing reply.
class CliRequestsTest : public ToolSessionTest {
 protected:
  void TearDown() override {
    // Drops the driver before the base class takes down the session it was started in. In a test
    // that started none the pointer is null and reset does nothing.
    driver_.reset();
    ToolSessionTest::TearDown();
  }
  void StartFastDriver(std::vector<std::string> options = {}) {
    // The rate goes in front of the test's own options. At 200 updates a second one comes every 5
    // ms, short beside the 200 ms the tool waits for a reply.
    options.insert(options.begin(), {"--rate", "200"});
    driver_ = StartDriver(options);
  }

  std::unique_ptr<ChildProcess> driver_;
};

TEST_F(CliRequestsTest, InfoShowsTheTenRepliesAsATableAndAsJson) {
  StartFastDriver();
  RunResult table = Cli({"info"});
  ASSERT_EQ(table.status, 0) << table.err;
  for (const char* line :
       {"handheld copyright   Copyright (c) Ozmira simulated handheld\n",
        "handheld version     Handheld firmware 2.4.1 (simulated)\n",
        "POD date             2024-02-05\n",
        "assignment table     user 0: 0a110001  user 1: 0a110002  user 2: 0a110003  user 3: "
        "0a110004\n",
        "POD channel          1\n"})
    EXPECT_NE(table.out.find(line), std::string::npos) << line << "in\n" << table.out;
  // The strengths may vary, so only the fixed parts of this row are compared.
  EXPECT_NE(table.out.find("RF receive strength  user 0: "), std::string::npos);
  EXPECT_NE(table.out.find("(channels 0 to 15)"), std::string::npos);

  RunResult json = Cli({"info", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // rfind with position 0 can match only at the start, so a result of 0 means the output begins
  // with this text.
  EXPECT_EQ(json.out.rfind("{\"handheldCopyright\":\"Copyright (c) Ozmira simulated handheld\","
                           "\"handheldVersion\":\"Handheld firmware 2.4.1 (simulated)\",",
                           0),
            0u)
      << json.out;
  // JSON gives in decimal what the table gives in hexadecimal: 0a110001 is 168886273.
  EXPECT_NE(json.out.find("\"assignmentTable\":[168886273,168886274,168886275,168886276],"),
            std::string::npos);
  EXPECT_NE(json.out.find("\"podChannel\":1,\"energyMap\":["), std::string::npos);
}

TEST_F(CliRequestsTest, ACodeSentIsTheCodeFetchedAndALearnedCodeReplacesIt) {
  StartFastDriver();
  RunResult sent = Cli({"ir", "send", "26", "5a2d", "0x11"});
  ASSERT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(sent.out, "sent 4 bytes: taken\n");
  EXPECT_TRUE(DriverLogged("sent infrared code (4 bytes): 26 5a 2d 11"));
  RunResult got = Cli({"ir", "get", "--json"});
  EXPECT_EQ(got.out, "{\"length\":4,\"code\":\"26 5a 2d 11\"}\n") << got.err;

  ASSERT_EQ(Cli({"ir", "learn"}).status, 0);
  EXPECT_TRUE(DriverLogged("learned infrared code 1 (36 bytes)"));
  got = Cli({"ir", "get"});
  EXPECT_EQ(got.out.rfind("36 bytes: 26 5a 2d 06 06", 0), 0u) << got.out;
}

TEST_F(CliRequestsTest, TheDriverLogsEveryRequestWithTheValuesItReceived) {
  StartFastDriver();
  for (const LoggedRequest& row : LoggedRequests()) {
    RunResult result = Cli(row.request);
    EXPECT_EQ(result.status, 0) << row.logged << ": " << result.err;
    // Told only once the driver has cleared the flag.
    EXPECT_EQ(result.out.substr(result.out.size() - std::min<std::size_t>(result.out.size(), 8)),
              ": taken\n");
    if (row.request[1] == "threshold" || row.request[1] == "exposure") {
      // The value as the library clamped and stored it, with the one given beside it.
      EXPECT_EQ(result.out,
                std::string(row.logged + 7) + " requested (" + row.request[2] + " given): taken\n");
    }
    EXPECT_TRUE(DriverLogged(row.logged)) << row.logged << "\nlog:\n" << ReadWholeFile(LogPath());
  }
  RunResult json = Cli({"info", "--json"});
  EXPECT_NE(json.out.find("\"podChannel\":5,"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"rfReceiveStrength\":[0,0,0,0]"), std::string::npos)
      << "a stopped device has no signal: " << json.out;

  for (const SwitchRequest& s : SwitchRequests()) EXPECT_EQ(Cli(s.request).out, s.shown);

  // What the tool refuses the driver refuses too, should an application ask.
  ASSERT_NE(OZ_Initialize(), nullptr);
  OZ_SetPODChannel(99);
  EXPECT_TRUE(DriverLogged("POD channel 99 refused (0 to 15); staying on 5"));
}

TEST_F(CliRequestsTest, TwoRequestsOfOneKindInARowAreBothTaken) {
  StartFastDriver();
  for (const char* channel : {"3", "4"}) {
    RunResult result = Cli({"request", "channel", channel});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, std::string("channel ") + channel + " requested: taken\n");
  }
  EXPECT_TRUE(DriverLogged("POD channel 3"));
  EXPECT_TRUE(DriverLogged("POD channel 4"));
}

TEST_F(CliRequestsTest, AChannelTheDriverRefusesIsNotRequested) {
  StartFastDriver();
  for (const char* channel : {"99", "-1", "16"}) {
    RunResult result = Cli({"request", "channel", channel});
    EXPECT_EQ(result.status, 2) << channel;
    EXPECT_EQ(result.err, std::string("ozmira request: the driver refuses channel ") + channel +
                              ": the POD's channels are 0 to 15 (try 'ozmira request --help')\n");
  }
  EXPECT_EQ(Cli({"request", "channel", "15"}).status, 0);
  EXPECT_TRUE(DriverLogged("POD channel 15"));
  EXPECT_EQ(ReadWholeFile(LogPath()).find("refused"), std::string::npos);
}

// A block that nobody serves: the request is not taken, and the next of its kind is not
// made over it (it would overwrite the waiting one's parameters).
TEST_F(CliRequestsTest, ARequestNobodyTakesIsSaidSoAndHoldsBackTheNextOfItsKind) {
  PlantBlock(0600, sizeof(SharedData));
  RunResult first = Cli({"request", "channel", "3"});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "ozmira request: channel 3 requested: not taken within 3000 ms\n");
  RunResult second = Cli({"request", "channel", "4"});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err,
            "ozmira request: an earlier channel request is still not taken after 3000 ms; this "
            "one is not made\n");
  auto* block = static_cast<SharedData*>(OZ_Initialize());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->PODChannel, 3);
}

// Width and height from the IHDR chunk, which follows the 8-byte signature.
std::pair<int, int> PngSize(const std::string& png) {
  // Joins four bytes, highest first. The casts matter where char is signed: 480 is stored as 00 00
  // 01 e0, and an e0 widened with its sign would turn the result into -32.
  auto word = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // After the signature come 4 bytes of chunk length and 4 of chunk type, so the width is at 8 + 4
  // + 4 = 16 and the height at 20. The text must hold at least 24 bytes.
  return {word(16), word(20)};
}

TEST_F(CliRequestsTest, ImageWritesTheCameraFrameAsAScaledUpPng) {
  StartFastDriver();
  std::string path = (std::filesystem::path(profileDir_) / "camera.png").string();
  RunResult result = Cli({"image", "--out", path});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "wrote " + path + ": 24x18 camera image, each pixel 20x20 (480x360)\n");
  std::string png = ReadWholeFile(path);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(PngSize(png), std::make_pair(480, 360));
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");

  ASSERT_EQ(Cli({"image", "--out", path, "--scale", "1"}).status, 0);
  EXPECT_EQ(PngSize(ReadWholeFile(path)), std::make_pair(24, 18));
  RunResult unwritable =
      Cli({"image", "--out", (std::filesystem::path(profileDir_) / "missing" / "x.png").string()});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("not written: "), std::string::npos) << unwritable.err;
}

TEST_F(CliRequestsTest, ADriverThatNeverAnswersHasEveryReplyMissing) {
  StartFastDriver({"--no-replies"});
  RunResult json = Cli({"info", "--json"});
  // A missing reply does not cut the output short: every key is still printed, with null as its
  // value, and only the status and the error line tell of the failure.
  EXPECT_EQ(json.status, 3) << json.err;
  EXPECT_EQ(json.out,
            "{\"handheldCopyright\":null,\"handheldVersion\":null,\"handheldDate\":null,"
            "\"podCopyright\":null,\"podVersion\":null,\"podDate\":null,\"assignmentTable\":null,"
            "\"rfReceiveStrength\":null,\"podChannel\":null,\"energyMap\":null}\n");
  EXPECT_EQ(json.err.rfind("ozmira info: the driver did not answer within 200 ms: handheld "
                           "copyright, handheld version,",
                           0),
            0u)
      << json.err;
  RunResult table = Cli({"info"});
  EXPECT_EQ(table.status, 3);
  EXPECT_NE(table.out.find("POD channel          (missing: no reply within 200 ms)\n"),
            std::string::npos)
      << table.out;
  RunResult code = Cli({"ir", "get"});
  EXPECT_EQ(code.status, 3);
  EXPECT_EQ(code.out, "missing: no code within 200 ms\n");
  EXPECT_EQ(Cli({"ir", "get", "--json"}).out, "{\"length\":null,\"code\":null}\n");
}

TEST_F(CliRequestsTest, ALateReplyIsMissingAndNeverShownUnderAnotherHeading) {
  // 250 ms is past the 200 ms the library waits, so each reply arrives when its query has already
  // been given up.
  StartFastDriver({"--reply-delay", "250"});
  EXPECT_EQ(Cli({"ir", "send", "01", "02"}).status, 0);
  EXPECT_TRUE(DriverLogged("sent infrared code (2 bytes)"));
  ASSERT_EQ(Cli({"ir", "learn"}).status, 0);
  EXPECT_TRUE(DriverLogged("learned infrared code 1"));
  // The driver holds the learned code now, but answers only after the library stopped
  // waiting: what the code area holds is not the answer.
  RunResult code = Cli({"ir", "get"});
  EXPECT_EQ(code.status, 3);
  EXPECT_EQ(code.out, "missing: no code within 200 ms\n");

  // Each text would otherwise be the late reply of the query before it (a version under
  // "date", the copyright's bytes read as serial numbers).
  RunResult info = Cli({"info", "--json"});
  EXPECT_EQ(info.status, 3);
  for (const char* shown : {"Copyright (c)", "firmware", "2024"})
    EXPECT_EQ(info.out.find(shown), std::string::npos) << shown << " in " << info.out;
}

TEST_F(CliRequestsTest, ADriverThatAnswersWithinTheWaitHasNoReplyMissing) {
  // 80 ms is a real delay but inside the 200 ms wait, the counterpart of the late replies above.
  StartFastDriver({"--reply-delay", "80"});
  RunResult info = Cli({"info", "--json"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out.find("null"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("\"handheldVersion\":\"Handheld firmware 2.4.1 (simulated)\","),
            std::string::npos)
      << info.out;
}

TEST_F(CliRequestsTest, HostileLengthsNeverMakeTheToolCopyOutsideAnArea) {
  StartFastDriver({"--hostile-lengths"});
  RunResult info = Cli({"info"});
  EXPECT_EQ(info.status, 0) << info.err;
  // Asked several times, with either end of the range accepted: a length outside the code area
  // must come out as 0 or as the full 512, not as the number the driver gave.
  for (int i = 0; i < 3; ++i) {
    RunResult got = Cli({"ir", "get", "--json"});
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_TRUE(got.out.rfind("{\"length\":0,", 0) == 0 ||
                got.out.rfind("{\"length\":512,", 0) == 0)
        << got.out;
  }
  RunResult image =
      Cli({"image", "--out", (std::filesystem::path(profileDir_) / "x.png").string()});
  // An image length cannot be pulled into range and still describe a picture, so the command fails
  // instead.
  EXPECT_EQ(image.status, 1);
  EXPECT_NE(image.err.find("is not a grey frame"), std::string::npos) << image.err;
}

TEST_F(CliRequestsTest, WrongArgumentsGetOneLineAndExitStatusTwo) {
  const std::vector<std::string> wrong[] = {
      {"request"},
      {"request", "bogus"},
      {"request", "threshold"},
      {"request", "threshold", "abc"},
      {"request", "motor", "25", "36"},
      {"request", "stop", "1"},
      {"ir"},
      {"ir", "send"},
      {"ir", "send", "123"},
      {"ir", "send", "zz"},
      {"ir", "send", std::string(1026, 'a')},
      {"image"},
      {"image", "--out", "x.png", "--scale", "0"},
      {"key"},
      {"key", "0x10000"},
      {"key", "0x1e", "--hold", "-1"},
      {"key", "a", "--hold"},
      {"image", "--out"},
      {"image", "--out=x.png", "--scale=0"},
      {"monitor", "--interval"},
      {"calibrate", "--timeout=0"},
      {"info", "--bogus"},
  };
  for (const auto& arguments : wrong) {
    RunResult result = Cli(arguments);
    std::string shown = arguments.size() > 1 ? arguments[1] : "";
    EXPECT_EQ(result.status, 2) << arguments[0] << " " << shown;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  for (const char* command : {"info", "request", "ir", "image", "key"}) {
    RunResult help = Cli({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.out.rfind("usage: ozmira ", 0), 0u) << command;
  }
  EXPECT_EQ(Cli({"request", "motor", "--help"}).out.rfind("usage: ozmira request motor", 0), 0u);
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"help"}, {"help", "--help"}, {"help", "help"}, {"help", "ir"}}) {
    RunResult shown = Cli(help);
    EXPECT_EQ(shown.status, 0) << help.back() << ": " << shown.err;
    EXPECT_EQ(shown.out.rfind("usage: ozmira ", 0), 0u) << help.back();
  }
}

TEST_F(CliRequestsTest, WithoutADriverRequestsFailWithOneLine) {
  // Each command is complete and valid, so the missing driver is the only reason left to fail.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"info"},
                                                    {"request", "stop"},
                                                    {"ir", "get"},
                                                    {"image", "--out", "x.png"}}) {
    RunResult result = Cli(arguments);
    EXPECT_EQ(result.status, 1) << arguments[0];
    EXPECT_EQ(result.err, NoDriverLine(space_));
  }
}

TEST_F(CliRequestsTest, KeyWithoutADisplayIsRefused) {
  // env -u takes the variable away for the child alone, which is not the same as setting it empty,
  // and leaves this process's environment as it was.
  RunResult result = RunProgram({"/usr/bin/env", "-u", "DISPLAY", OZMIRA_CLI, "key", "0x1e"}, {});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ozmira key: no X display: DISPLAY is unset\n");
}

}  // namespace
}  // namespace ozmira::test
