// OZ_Initialize in a real Win32: the view of the block that another process created,
// and the two message boxes of a failed connection, read from the real dialog and
// closed as a user would; the call returns only once the box is answered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "OzmiraDev.h"
#include "shared/FieldAccess.h"
#include "shared/SharedData.h"
#include "tests/windows/support/BoxWatcher.h"
#include "tests/windows/support/Dialogs.h"
#include "tests/windows/support/Programs.h"

namespace ozmira::test {
namespace {

TEST(Connection, TheViewIsTheDriversLiveBlock) {
  DriverProgram driver({});
  auto* view = static_cast<SharedData*>(OZ_Initialize());
  ASSERT_NE(view, nullptr);
  // The driver's start values, through the view and through the getters.
  EXPECT_EQ(view->D0, 1.5);
  EXPECT_EQ(OZ_GetD0(), 1.5);
  EXPECT_EQ(OZ_GetXYCounterMax(), 30);
  // The other process goes on writing: the counters move.
  const int counter = OZ_GetXYCounter(1);
  Sleep(100);
  EXPECT_NE(OZ_GetXYCounter(1), counter);
  // A second connection maps a second view of the same block, at an address of its own.
  auto* again = static_cast<SharedData*>(OZ_Initialize());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, view);
  Store(again->D0, 2.5);
  EXPECT_EQ(Load(view->D0), 2.5);
}

// A killed driver never keeps the next one from starting. The mapping's name lasts as
// long as a handle of it is open: with only views left (the library keeps none), the
// next driver makes a new block, which the next connection finds; while a client holds
// a handle, the next driver takes that very block over, and the old view sees it.
TEST(Connection, ADriverAfterAKilledOneStartsAndServesItsClients) {
  for (const bool handleHeld : {false, true}) {
    SCOPED_TRACE(handleHeld ? "a client holds a handle" : "the clients hold views only");
    auto first = std::make_unique<DriverProgram>(std::vector<std::string>{});
    auto* view = static_cast<SharedData*>(OZ_Initialize());
    ASSERT_NE(view, nullptr);
    {
      ChildProgram second("ozmira-driver.exe", {});
      DWORD status = 0;
      ASSERT_TRUE(second.WaitExit(10000, &status));
      EXPECT_EQ(status, 1u);
      EXPECT_NE(second.Log().find("another ozmira-driver is already running"), std::string::npos)
          << second.Log();
    }
    HANDLE held = handleHeld ? OpenFileMappingA(FILE_MAP_READ, FALSE, "OZ_SharedData") : nullptr;
    first->Kill();
    Store(view->D0, 9.0);

    DriverProgram next({});
    auto* again = static_cast<SharedData*>(OZ_Initialize());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Load(again->D0), 1.5);  // the new driver's start value
    const int counter = Load(again->XYCounter[1]);
    Sleep(100);
    EXPECT_NE(Load(again->XYCounter[1]), counter) << "the new driver writes the block";
    EXPECT_EQ(Load(view->D0), handleHeld ? 1.5 : 9.0);
    if (held) CloseHandle(held);
  }
}

// --background returns once the block can be read, printing the driver's process id;
// --stop ends that driver and returns once it is gone.
TEST(Connection, ABackgroundDriverIsReadyWhenItsCallerReturnsAndStopEndsIt) {
  // From the default settings, whatever an earlier test saved in the prefix's profile.
  RunResult started = RunProgram("ozmira-driver.exe", {"--background", "--no-profile"});
  ASSERT_EQ(started.status, 0u) << started.output;
  // Its standard output, the PID, comes after the driver's line on standard error.
  const std::size_t last = started.output.find_last_of('\n', started.output.size() - 2);
  const DWORD id = std::strtoul(started.output.c_str() + (last == std::string::npos ? 0 : last + 1),
                                nullptr, 10);
  EXPECT_NE(id, 0u) << started.output;
  auto* view = static_cast<SharedData*>(OZ_Initialize());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Load(view->D0), 1.5);
  HANDLE driver = OpenProcess(SYNCHRONIZE, FALSE, id);
  ASSERT_NE(driver, nullptr);

  RunResult stopped = RunProgram("ozmira-driver.exe", {"--stop"});
  EXPECT_EQ(stopped.status, 0u) << stopped.output;
  EXPECT_EQ(WaitForSingleObject(driver, 0), WAIT_OBJECT_0) << "the driver still runs";
  CloseHandle(driver);
  RunResult again = RunProgram("ozmira-driver.exe", {"--stop"});
  EXPECT_EQ(again.status, 1u);
  EXPECT_NE(again.output.find("no driver is running"), std::string::npos) << again.output;
}

struct BoxCase {
  const char* name;
  bool shortBlock;  // a mapping too small for the view, else none at all
  const char* description;
  DWORD error;
};

const BoxCase kBoxCases[] = {
    {"no driver: no mapping", false, "Could not open file mapping - Ozmira is not running",
     ERROR_FILE_NOT_FOUND},
    {"a mapping shorter than the block", true, "Could not map view of file ", ERROR_ACCESS_DENIED},
};

TEST(FailureBoxes, EachFailedStepShowsItsBoxAndTheCallReturnsOnceItIsAnswered) {
  ASSERT_TRUE(CanMakeWindows()) << "no window can be made, so no box can show: Wine has no X "
                                   "display (scripts/windows-test.sh starts an Xvfb)";
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    HANDLE shortMapping = c.shortBlock
                              ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                   4096, "Local\\OZ_SharedData")
                              : nullptr;
    BoxWatcher watcher;
    void* view = OZ_Initialize();
    const ULONGLONG returnedAt = GetTickCount64();
    watcher.Finish();
    if (shortMapping) CloseHandle(shortMapping);

    EXPECT_EQ(view, nullptr);
    ASSERT_TRUE(watcher.seen());
    EXPECT_GE(returnedAt, watcher.okPressedAt());
    EXPECT_EQ(watcher.caption(), "Error");
    // The step, the system's error number and its text.
    const std::string expected =
        std::string(c.description) + " failed with error " + std::to_string(c.error) + ": ";
    EXPECT_EQ(watcher.text().substr(0, expected.size()), expected) << watcher.text();
    EXPECT_GT(watcher.text().size(), expected.size()) << "no system text";
  }
}

}  // namespace
}  // namespace ozmira::test
