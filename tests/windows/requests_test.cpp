// Requests and mode switches from ozmira.exe through the DLL to ozmira-driver.exe, which
// logs what it received; and the information queries with their 200 ms wait against a
// driver that answers, one that answers late and one that never does.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "OzmiraDev.h"
#include "shared/SharedData.h"
#include "tests/support/DriverRequests.h"
#include "tests/support/GuardedBuffer.h"
#include "tests/windows/support/Programs.h"

namespace ozmira::test {
namespace {

constexpr std::size_t kInfoArea = 640;
constexpr long kQueryWait = 200;
// A call may take this much longer than its wait (Wine on a loaded machine), far less
// than any hang.
constexpr long kSlack = 1000;
const std::string kVersion = "Handheld firmware 2.4.1 (simulated)";

long Timed(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count());
}

// The buffer holds `text` with its closing NUL and nothing after it; "" when the reply
// area held nothing to copy.
void ExpectCopied(GuardedBuffer& buffer, const std::string& text) {
  if (text.empty()) {
    EXPECT_TRUE(buffer.UntouchedFrom(0)) << "something was copied";
    return;
  }
  EXPECT_TRUE(buffer.Holds(reinterpret_cast<const std::uint8_t*>(text.c_str()), text.size() + 1))
      << std::string(reinterpret_cast<const char*>(buffer.data()), text.size());
  EXPECT_TRUE(buffer.UntouchedFrom(text.size() + 1));
}

TEST(RequestsAndSwitches, TheDriverLogsEveryRequestAndTheSwitchesAreStored) {
  DriverProgram driver({"--rate", "200"});
  for (const LoggedRequest& row : LoggedRequests()) {
    RunResult result = RunProgram("ozmira.exe", row.request);
    EXPECT_EQ(result.status, 0u) << row.logged << ": " << result.output;
    // The driver serves a flag within one update.
    for (int waited = 0; driver.Log().find(row.logged) == std::string::npos && waited < 2000;
         waited += 10)
      Sleep(10);
    EXPECT_NE(driver.Log().find(std::string("ozmira-driver: ") + row.logged), std::string::npos)
        << row.logged << "\nlog:\n"
        << driver.Log();
  }

  auto* view = static_cast<SharedData*>(OZ_Initialize());
  ASSERT_NE(view, nullptr);
  for (const SwitchRequest& s : SwitchRequests()) {
    EXPECT_EQ(RunProgram("ozmira.exe", s.request).output, s.shown);
    EXPECT_EQ(view->*s.field, s.stored) << s.shown;
  }
}

struct QueryCase {
  const char* name;
  std::vector<std::string> options;
  std::string first;   // what the first query copies
  std::string second;  // and the next, 700 ms later
};

const QueryCase kQueryCases[] = {
    {"a driver that answers", {}, kVersion, "2024-03-18"},
    // Past the wait the caller gets the previous reply: none, then the late version.
    {"a driver that answers 600 ms late", {"--reply-delay", "600"}, "", kVersion},
    {"a driver that never answers", {"--no-replies"}, "", ""},
};

TEST(Queries, EachWaitsItsTwoHundredMillisecondsAndCopiesWhatTheAreaHolds) {
  for (const QueryCase& c : kQueryCases) {
    SCOPED_TRACE(c.name);
    DriverProgram driver(c.options);
    ASSERT_NE(OZ_Initialize(), nullptr);
    GuardedBuffer version(kInfoArea);
    int result = 0;
    const long took = Timed([&] { result = OZ_GetHandheldVersion(version.data()); });
    EXPECT_EQ(result, 1);
    EXPECT_GE(took, kQueryWait);
    EXPECT_LE(took, kQueryWait + kSlack);
    ExpectCopied(version, c.first);
    Sleep(700);
    GuardedBuffer date(kInfoArea);
    EXPECT_EQ(OZ_GetHandheldDate(date.data()), 1);
    ExpectCopied(date, c.second);
  }
}

}  // namespace
}  // namespace ozmira::test
