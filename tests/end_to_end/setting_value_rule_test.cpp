// The one rule for a setting's value through each of its three front doors against a real
// driver: `ozmira settings set`, the page of `ozmira view --allow-changes` over loopback,
// and ozmira::Settings in this process. Each refuses alike, in the same words, and what
// each lets through reaches the profile file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ozmira/ozmira.hpp>
#include <sstream>
#include <thread>

#include "OzmiraDev.h"
#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

struct Reply {
  int status = 0;
  std::string body;
};

// The page of `ozmira view`, as a browser on its own address sends its changes.
class Page {
 public:
  // From the line `ozmira view` prints: "http://127.0.0.1:PORT/?token=HEX".
  explicit Page(const std::string& printed) {
    constexpr std::string_view kStart = "http://127.0.0.1:", kToken = "/?token=";
    const std::size_t start = printed.find(kStart);
    const std::size_t token = printed.find(kToken, start);
    if (start == std::string::npos || token == std::string::npos) return;
    const std::size_t end = printed.find_first_not_of("0123456789abcdef", token + kToken.size());
    token_ = printed.substr(token + kToken.size(), end - token - kToken.size());
    if (!token_.empty()) port_ = std::atoi(printed.c_str() + start + kStart.size());
  }
  bool Reached() const { return port_ > 0; }

  Reply Change(const std::string& key, const std::string& value) const {
    const std::string body = "{\"key\":\"" + key + "\",\"value\":\"" + value + "\"}";
    const std::string host = "127.0.0.1:" + std::to_string(port_);
    const std::string request =
        "POST /api/settings?token=" + token_ + " HTTP/1.1\r\nHost: " + host +
        "\r\nOrigin: http://" + host +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{60, 0};  // generous: a loaded machine
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
      char chunk[4096];
      for (ssize_t got; (got = recv(fd, chunk, sizeof chunk, 0)) > 0;)
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    Reply reply;
    std::sscanf(answer.c_str(), "HTTP/1.1 %d", &reply.status);
    const std::size_t bodyAt = answer.find("\r\n\r\n");
    if (bodyAt != std::string::npos) reply.body = answer.substr(bodyAt + 4);
    return reply;
  }

 private:
  int port_ = 0;
  std::string token_;
};

class SettingValueRuleTest : public ToolSessionTest {
 protected:
  void SetUp() override {
    ToolSessionTest::SetUp();
    driver_ = StartDriver();
    ASSERT_NE(OZ_Initialize(), nullptr);
    const std::string printed = profileDir_ + "/view.out";
    std::vector<std::string> command = {OZMIRA_CLI, "view", "--port", "0", "--allow-changes"};
    view_ = std::make_unique<ChildProcess>(command, environment_, "/dev/null", printed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      std::stringstream text;
      text << std::ifstream(printed).rdbuf();
      page_ = std::make_unique<Page>(text.str());
      if (page_->Reached()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(page_->Reached()) << "ozmira view printed no address";
  }
  void TearDown() override {
    view_.reset();
    driver_.reset();
    ToolSessionTest::TearDown();
  }

  // ozmira::Settings: the refusal of set(), else the problem of the save ("" when written).
  static std::string ThroughTheApi(const std::string& key, const std::string& value) {
    Settings settings = Settings::read();
    if (std::string problem = settings.set(key, value); !problem.empty()) return problem;
    return settings.save().problem;
  }

  std::unique_ptr<ChildProcess> driver_, view_;
  std::unique_ptr<Page> page_;
};

TEST_F(SettingValueRuleTest, EachDoorRefusesAlikeAndWhatPassesReachesTheFile) {
  struct Row {
    const char* key;
    const char* value;
    const char* refusal;  // nullptr: taken, and saved as `saved`
    const char* saved = nullptr;
    const char* other = nullptr;  // what each door finds before, so that its save changes the file
  };
  const Row rows[] = {
      {"Mx", "nan", "Mx wants a finite number, not 'nan'"},
      {"Mx", "inf", "Mx wants a finite number, not 'inf'"},
      {"By", "-inf", "By wants a finite number, not '-inf'"},
      {"Bx", "Infinity", "Bx wants a finite number, not 'Infinity'"},
      {"D0", "1e999", "D0 wants a finite number, not '1e999'"},
      {"D0", "1,5", "D0 wants a finite number, not '1,5'"},
      {"ClickStill", "1.5",
       "ClickStill wants a whole number from -2147483648 to 2147483647, not '1.5'"},
      {"ClickStill", "2147483648",
       "ClickStill wants a whole number from -2147483648 to 2147483647, not '2147483648'"},
      {"RollCounterMax", "3",
       "RollCounterMax is read-only: the driver keeps it, the library only saves it to the "
       "profile"},
      {"Foo", "1", "unknown key 'Foo'"},
      {"mx", "1.25", nullptr, "Mx=1.250000\r\n", "2"},
      {"ClickStill", "0x10", nullptr, "ClickStill=16\r\n", "3"},
      {"RotationCompensation", "-3", nullptr, "RotationCompensation=0\r\n", "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + " = " + row.value);
    // Through each door the value set before differs from the row's, when it is taken.
    auto setOther = [&] {
      if (row.other) {
        ASSERT_EQ(Cli({"settings", "set", row.key, row.other}).status, 0);
      }
    };
    setOther();
    const RunResult cli = Cli({"settings", "set", row.key, row.value});
    setOther();
    const Reply page = page_->Change(row.key, row.value);
    setOther();
    const std::string api = ThroughTheApi(row.key, row.value);
    if (row.refusal) {
      EXPECT_EQ(cli.status, 2);
      EXPECT_EQ(cli.err.rfind(std::string("ozmira settings: ") + row.refusal + " (try", 0), 0u)
          << cli.err;
      EXPECT_EQ(page.status, 400);
      EXPECT_EQ(page.body, std::string("{\"error\":\"") + row.refusal + "\"}");
      EXPECT_EQ(api, row.refusal);
      EXPECT_EQ(ReadWholeFile(ProfilePath()).find(std::string(row.key) + "=" + row.value),
                std::string::npos);
    } else {
      EXPECT_EQ(cli.status, 0) << cli.err;
      EXPECT_EQ(page.status, 200);
      EXPECT_NE(page.body.find("\"written\":true"), std::string::npos) << page.body;
      EXPECT_EQ(api, "");
      EXPECT_NE(ReadWholeFile(ProfilePath()).find(row.saved), std::string::npos)
          << ReadWholeFile(ProfilePath());
    }
  }
  EXPECT_TRUE(std::isfinite(OZ_GetMx()));
  EXPECT_TRUE(std::isfinite(OZ_GetD0()));
}

// A program's own not-a-number or infinity is refused by the save in the same words,
// before anything is stored.
TEST_F(SettingValueRuleTest, TheApisSaveRefusesAValueTheRuleRefuses) {
  Settings settings = Settings::read();
  const double before = settings.my;
  settings.my = std::numeric_limits<double>::quiet_NaN();
  const SaveResult nan = settings.save();
  EXPECT_FALSE(nan.written);
  EXPECT_EQ(nan.problem, "My wants a finite number, not 'nan'");
  settings.my = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(settings.save().problem, "My wants a finite number, not '-inf'");
  EXPECT_EQ(OZ_GetMy(), before);
}

}  // namespace
}  // namespace ozmira::test
