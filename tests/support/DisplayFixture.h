// Fixture for display tests: one private Xvfb for the test suite, named in DISPLAY before
// the library first looks for a display (it decides once per process), and an X client of
// the test's own on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/XClient.h"
#include "tests/support/XvfbServer.h"

namespace ozmira::test {

class DisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static inline std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<XClient> client_;
};

}  // namespace ozmira::test
