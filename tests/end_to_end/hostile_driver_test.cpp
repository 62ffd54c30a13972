// The library, through the shared library as an application uses it, against the real
// driver process misbehaving on purpose: one that never answers (its reply flags stay
// raised), one that answers late, one that writes lengths outside their areas, and one
// that goes away, removing its block or not, while the library has it mapped. Nothing
// crashes, no call waits longer than its documented wait, buffers of exactly the
// documented sizes are never overrun, and every call returns its documented value.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OzmiraDev.h"
#include "shared/SharedData.h"
#include "tests/support/GuardedBuffer.h"
#include "tests/support/ImageChecks.h"
#include "tests/support/ToolSession.h"

namespace ozmira::test {
namespace {

constexpr std::size_t kInfoArea = 640, kCodeArea = 512;
constexpr long kQueryWait = 200;
// A call may take this much longer than its wait (a loaded machine, a sanitizer build),
// far less than any hang.
constexpr long kSlack = 1000;

const std::string kVersion = "Handheld firmware 2.4.1 (simulated)";

// Milliseconds that `call` took.
long Timed(const std::function<void()>& call) {
  auto start = std::chrono::steady_clock::now();
  call();
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count());
}

std::string Text(GuardedBuffer& buffer) { return reinterpret_cast<const char*>(buffer.data()); }

// What a copy of a length that the driver wrote may come to: the length itself when it
// lies in the area; else nothing for a negative one and the whole area for a larger one.
std::size_t Clamped(std::int32_t length, std::size_t area) {
  return length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), area);
}

class HostileDriverTest : public ToolSessionTest {
 protected:
  void TearDown() override {
    driver_.reset();
    ToolSessionTest::TearDown();
  }
  // Starts a driver, waits until its block is ready (a block left by a killed driver
  // does not count: the new one replaces it first) and connects.
  SharedData* StartDriverAndConnect(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {OZMIRA_DRIVER, "--rate", "200"};
    argv.insert(argv.end(), options.begin(), options.end());
    const std::string log = profileDir_ + "/driver" + std::to_string(++drivers_) + ".log";
    driver_ = std::make_unique<ChildProcess>(argv, environment_, log);
    for (int waited = 0; ReadWholeFile(log).find(" ready") == std::string::npos; waited += 10) {
      if (waited > 5000) {
        ADD_FAILURE() << "the driver did not come up: " << ReadWholeFile(log);
        return nullptr;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return static_cast<SharedData*>(OZ_Initialize());
  }
  void StopDriver() { driver_->Stop(SIGTERM); }
  // A query into a fresh guarded buffer: returns 1 within its wait, writes nothing
  // outside the buffer, and copies `expected` bytes of the reply area, no more (by
  // default as many as the length the driver left in the block says, clamped).
  void Query(int (*query)(unsigned char*), const char* name, SharedData* view,
             std::optional<std::size_t> expected = std::nullopt) {
    GuardedBuffer buffer(kInfoArea);
    int result = 0;
    long took = Timed([&] { result = query(buffer.data()); });
    std::size_t count = expected.value_or(Clamped(view->InfoLength, kInfoArea));
    EXPECT_EQ(result, 1) << name;
    EXPECT_GE(took, kQueryWait) << name;
    EXPECT_LE(took, kQueryWait + kSlack) << name;
    EXPECT_TRUE(buffer.Holds(view->InfoReply, count)) << name;
    EXPECT_TRUE(buffer.UntouchedFrom(count)) << name << " copied more than " << count;
  }

  std::unique_ptr<ChildProcess> driver_;
  int drivers_ = 0;
};

TEST_F(HostileDriverTest, NeverAnsweringOrHostileLengthsNeitherOverrunNorHang) {
  struct Row {
    const char* what;
    std::vector<std::string> options;
    bool answers;
  };
  const Row rows[] = {
      {"a driver that never answers nor clears its reply flags", {"--no-replies"}, false},
      {"a driver that writes lengths outside their areas", {"--hostile-lengths"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SharedData* view = StartDriverAndConnect(row.options);
    ASSERT_NE(view, nullptr);
    // The hostile driver's six lengths (negative, just past the area, huge) come in
    // turn, to queries and code fetches alike: three of each meet all six.
    for (int i = 0; i < 3; ++i) {
      Query(OZ_GetHandheldVersion, "OZ_GetHandheldVersion", view);
      // Every answer comes within the wait, so the block's length is the one the
      // library found.
      GuardedBuffer code(kCodeArea);
      int length = -7;
      long took = Timed([&] { EXPECT_EQ(OZ_GetIRCode(code.data(), &length), 1); });
      EXPECT_LE(took, kQueryWait + kSlack);
      EXPECT_EQ(static_cast<std::size_t>(length), Clamped(view->IRCodeLength, kCodeArea));
      EXPECT_TRUE(code.UntouchedFrom(static_cast<std::size_t>(length)));
    }
    int status = 0;
    EXPECT_FALSE(driver_->WaitExit(0, &status)) << "the driver died, status " << status;
    if (row.answers) {
      EXPECT_EQ(view->InfoRequest, 0);
    } else {
      EXPECT_EQ(view->InfoLength, 0);
      EXPECT_EQ(view->InfoRequest, 1);  // still raised: the driver never cleared it
      EXPECT_EQ(view->IRCodeRequest, 1);
    }
    // The image changes with every step of the driver, its length with it.
    ExpectImagesWithinTheirBuffer();
    StopDriver();
  }
}

TEST_F(HostileDriverTest, ALateReplyIsMissedAndTheNextQueryCopiesIt) {
  SharedData* view = StartDriverAndConnect({"--reply-delay", "600"});
  ASSERT_NE(view, nullptr);
  Query(OZ_GetHandheldVersion, "the version, asked first", view, 0);
  // Until the late reply is in the block, however late a loaded machine makes it.
  auto replied = [&] {
    return std::memcmp(view->InfoReply, kVersion.c_str(), kVersion.size() + 1) == 0 &&
           view->InfoLength == static_cast<std::int32_t>(kVersion.size() + 1);
  };
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !replied() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  GuardedBuffer date(kInfoArea);
  EXPECT_EQ(OZ_GetHandheldDate(date.data()), 1);
  EXPECT_EQ(Text(date), kVersion);
  EXPECT_TRUE(date.UntouchedFrom(kVersion.size() + 1));
}

TEST_F(HostileDriverTest, ADriverThatGoesAwayLeavesEveryCallWorkingOnTheLastValues) {
  for (int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal == SIGTERM ? "stopped: it removes its block" : "killed: its block stays");
    SharedData* view = StartDriverAndConnect({});
    ASSERT_NE(view, nullptr);
    GuardedBuffer version(kInfoArea);
    ASSERT_EQ(OZ_GetHandheldVersion(version.data()), 1);
    ASSERT_EQ(Text(version), kVersion);
    driver_->Stop(signal);

    const double rawX = OZ_GetRawX(1);
    const int buttons = OZ_GetButton(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(OZ_GetRawX(1), rawX);
    EXPECT_EQ(OZ_GetButton(1), buttons);
    // Nobody answers now: a query waits its time and copies the last reply.
    Query(OZ_GetPODDate, "OZ_GetPODDate", view, kVersion.size() + 1);
    EXPECT_EQ(OZ_SetD0(2.5), 1);
    EXPECT_EQ(OZ_GetD0(), 2.5);
    EXPECT_EQ(OZ_SendIRCode(reinterpret_cast<const unsigned char*>("\x26\x05"), 2), 1);
    GuardedBuffer code(kCodeArea);
    int length = 0;
    EXPECT_EQ(OZ_GetIRCode(code.data(), &length), 1);
    EXPECT_EQ(length, 2);  // the code just sent, as no driver replaced it
    EXPECT_TRUE(code.UntouchedFrom(2));

    // A new connection needs a driver: this one fails with a message and keeps the view.
    if (signal == SIGTERM) {
      EXPECT_EQ(OZ_Initialize(), nullptr);
      EXPECT_EQ(OZ_GetD0(), 2.5);
    }
    // A driver started again makes a block of its own, which the next connection maps;
    // the old view stays readable.
    SharedData* fresh = StartDriverAndConnect({"--no-profile"});
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, view);
    EXPECT_EQ(OZ_GetD0(), 1.5);  // the new driver's own setting, not the one saved
    EXPECT_EQ(view->D0, 2.5);
    StopDriver();
  }
}

}  // namespace
}  // namespace ozmira::test
