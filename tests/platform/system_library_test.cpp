// Opening a system library on first use: a library that is there gives its table; one
// that is not, or that lacks a function, gives none and says why once, under
// OZMIRA_DEBUG=1, through the debug texts.
#include "platform/posix/module/system_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testing.h"

namespace ozmira::test {
namespace {

using platform::LoadFunctionTable;
using platform::OptionalLibrary;
using platform::SystemLibrary;

// Two lookups in the C mathematics library exercise the loading of a table: LoadFunctionTable
// opens the named file and runs the callback, where each Find fills one member from a function's
// name. The result is optional, so a failed open or a failed lookup leaves no table at all. The
// fixture records debug texts around each test, and TakeDebugTexts shows whether the load kept
// quiet or what it said.
struct MathFunctions {
  decltype(&::cos) cos;
  decltype(&::sqrt) sqrt;
};

class SystemLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { ozmira::testing::StartRecording(); }
  void TearDown() override { ozmira::testing::StopRecording(); }
};

TEST_F(SystemLibraryTest, ALibraryThatIsThereGivesEveryFunction) {
  const auto table = LoadFunctionTable<MathFunctions>(
      OptionalLibrary{"libm.so.6", "no mathematics"}, [](SystemLibrary& library, auto& t) {
        library.Find("cos", t.cos);
        library.Find("sqrt", t.sqrt);
      });
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->sqrt(16.0), 4.0);
  EXPECT_EQ(table->cos(0.0), 1.0);
  EXPECT_TRUE(ozmira::testing::TakeDebugTexts().empty());
}

TEST_F(SystemLibraryTest, WhatIsMissingGivesNoTableAndOneDebugText) {
  const struct {
    const char* file;
    const char* function;
    std::string said;
  } cases[] = {
      {"libozmira-not-installed.so.1", "cos",
       "OzmiraDev: libozmira-not-installed.so.1: cannot open shared object file: No such file "
       "or directory; going without\n"},
      {"libm.so.6", "ozmira_no_such_function",
       "OzmiraDev: libm.so.6 has no ozmira_no_such_function; going without\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto table = LoadFunctionTable<MathFunctions>(OptionalLibrary{c.file, "going without"},
                                                        [&c](SystemLibrary& library, auto& t) {
                                                          // In the second case only this lookup fails. The
                                                          // sqrt below is in libm, and finding it must not
                                                          // rescue the table.
                                                          library.Find(c.function, t.cos);
                                                          library.Find("sqrt", t.sqrt);
                                                        });
    EXPECT_FALSE(table.has_value());
    // Comparing with a vector of one text checks the count as well as the wording: a second
    // message from the same load would fail here.
    EXPECT_EQ(ozmira::testing::TakeDebugTexts(), std::vector<std::string>{c.said});
  }
}

}  // namespace
}  // namespace ozmira::test
