/*
 * Starts one X server for the whole suite and connects a new client to it before each test, whose
 * body is skipped if that fails.
 */
#include "tests/support/DisplayFixture.h"

#include <cstdlib>

namespace ozmira::test {

void DisplayTest::SetUpTestSuite() {
  server_ = std::make_unique<XvfbServer>();
  setenv("DISPLAY", server_->display().c_str(), 1);
}

void DisplayTest::TearDownTestSuite() { server_.reset(); }

void DisplayTest::SetUp() {
  client_ = std::make_unique<XClient>(server_->display());
  ASSERT_TRUE(client_->connected());
}

}  // namespace ozmira::test
