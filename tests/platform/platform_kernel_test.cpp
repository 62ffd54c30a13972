// The stand-in's kernel services, as tables of (input, expected) rows.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>

#include "platform/win32.h"

namespace {

TEST(MulDivTest, RoundsToNearestAndReportsOverflow) {
  struct Row {
    int a, b, c, expected;
  };
  // The exact quotient is rounded to the nearest integer, halves away from zero: 3 / 2 gives 2 and
  // -3 / 2 gives -2, while 8 * 96 / 72 = 10.67 gives 11. A zero divisor or a result too large for
  // an int gives -1. The last row overflows only in the product, which therefore needs more than
  // 32 bits.
  const Row rows[] = {{1, 3, 2, 2},
                      {-1, 3, 2, -2},
                      {3, 1, -2, -2},
                      {7, 1, 4, 2},
                      {2, 1, 3, 1},
                      {8, 96, 72, 11},
                      {24, 96, 84, 27},
                      {INT_MAX, 2, 1, -1},
                      {1, 1, 0, -1},
                      {-7, 1, 4, -2},
                      {INT_MAX, INT_MAX, INT_MAX, INT_MAX}};
  for (const Row& row : rows)
    EXPECT_EQ(MulDiv(row.a, row.b, row.c), row.expected)
        << "MulDiv(" << row.a << ", " << row.b << ", " << row.c << ")";
}

// The buffer is larger than the 1024 bytes wsprintfA writes at most, and the returned length must
// not count the terminator.
std::string Format(const char* format, auto... arguments) {
  char buffer[1100];
  int length = wsprintfA(buffer, format, arguments...);
  EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

TEST(WsprintfTest, FormatsTheSystemsTextsAndCopiesOtherConversionsBare) {
  EXPECT_EQ(Format("%s failed with error %d: %s", "Open", 2, "Gone\n"),
            "Open failed with error 2: Gone\n");
  EXPECT_EQ(Format("WITHIN THE NEXT %d SECONDS", 10), "WITHIN THE NEXT 10 SECONDS");
  EXPECT_EQ(Format("%d", INT_MIN), "-2147483648");
  EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "(null)");
  // The unknown conversion loses its percent sign and leaves the letter; the doubled sign gives
  // one.
  EXPECT_EQ(Format("%f %%", 1), "f %");  // no floating point
  EXPECT_EQ(Format("100%"), "100");
}

TEST(WsprintfTest, OutputIsCutAtTheBufferLimit) {
  std::string longText(2000, 'x');
  std::string out = Format("%s", longText.c_str());
  // 1024 bytes with the terminator.
  EXPECT_EQ(out.size(), 1023u);
}

TEST(FormatMessageTest, SystemTextEndsInTheLineBreak) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores a pointer here, hence the cast of its
  // address; LocalFree releases the text.
  char* text = nullptr;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM,
                                nullptr, 2, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                reinterpret_cast<LPSTR>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "No such file or directory\n");
  EXPECT_EQ(length, std::strlen(text));
  LocalFree(text);
}

TEST(FormatMessageTest, UnsupportedFlagsFail) {
  char buffer[64];
  // Filling the caller's own buffer is not supported.
  EXPECT_EQ(
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, buffer, sizeof buffer, nullptr),
      0u);
  EXPECT_NE(GetLastError(), 0u);
}

TEST(LocalAllocTest, ZeroInitFillsWithZero) {
  auto* memory = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, 300));
  ASSERT_NE(memory, nullptr);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(memory[i], 0);
  EXPECT_EQ(LocalFree(memory), nullptr);
}

TEST(LastErrorTest, IsKeptPerThread) {
  SetLastError(77);
  // Starts at 1, so the expected 0 must come from the thread.
  DWORD seenElsewhere = 1;
  std::thread([&] { seenElsewhere = GetLastError(); }).join();
  EXPECT_EQ(seenElsewhere, 0u);
  EXPECT_EQ(GetLastError(), 77u);
}

}  // namespace
