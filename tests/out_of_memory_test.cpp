// The library in a host that runs out of memory: no exception crosses an exported
// function into the host, whatever the platform's calls beneath it could not allocate.
// This program's own operator new fails on demand, for every allocation of the library
// and the platform as for the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "OzmiraDev.h"
#include "platform/testing.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/SettingsFile.h"

// GCC takes the free() of the replacement delete, once inlined, for a mismatch with the
// new-expression that allocated; the replacement new allocates with malloc itself.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> failAllocations{false};
}

void* operator new(std::size_t size) {
  if (failAllocations.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace ozmira::test {
namespace {

// Allocation fails from construction until destruction.
class OutOfMemory {
 public:
  OutOfMemory() { failAllocations = true; }
  ~OutOfMemory() { failAllocations = false; }
};

class OutOfMemoryTest : public BlockTest {};

TEST_F(OutOfMemoryTest, SettersStoreAndReturnOneAndTheFileStaysAsItWas) {
  Connect();
  ASSERT_EQ(OZ_SetD0(1.5), 1);
  const std::string before = ReadProfile();
  struct Row {
    const char* name;
    int (*call)();
  };
  const Row rows[] = {
      {"OZ_SetD0", [] { return OZ_SetD0(2.5); }},
      {"OZ_SetClickStill", [] { return OZ_SetClickStill(7); }},
      {"OZ_SetStabilize", [] { return OZ_SetStabilize(1, 2); }},
      {"OZ_SetRotationCompensation", [] { return OZ_SetRotationCompensation(5); }},
  };
  for (const Row& row : rows) {
    int result = 0;
    {
      OutOfMemory noMemory;
      EXPECT_NO_THROW(result = row.call()) << row.name;
    }
    EXPECT_EQ(result, 1) << row.name;
  }
  EXPECT_EQ(OZ_GetD0(), 2.5);
  EXPECT_EQ(OZ_GetClickStill(), 7);
  EXPECT_EQ(OZ_GetStabilize(2), 1);
  EXPECT_EQ(ReadProfile(), before);
  ASSERT_EQ(OZ_SetCpixel(0.5), 1);
  EXPECT_EQ(SavedValue(ReadProfile(), "D0"), "2.500000");
}

TEST_F(OutOfMemoryTest, ConnectingCalibratingAndKeyStrokesFailAsDocumentedWithoutThrowing) {
  MakeBlock();
  void* view = nullptr;
  int calibration = -1, key = 0;
  {
    OutOfMemory noMemory;
    EXPECT_NO_THROW(view = OZ_Initialize());
    EXPECT_NO_THROW(calibration = OZ_Calibration());
    EXPECT_NO_THROW(key = OZ_SendKeyEvent(0x1e, 0));
  }
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(calibration, 0);
  EXPECT_EQ(key, -1);
  ozmira::testing::TakeMessageBoxes();
  EXPECT_NE(OZ_Initialize(), nullptr);  // with memory again, as ever
}

}  // namespace
}  // namespace ozmira::test
