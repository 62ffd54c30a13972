// Settings: what each setter stores, and the profile file every saving setter rewrites.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "OzmiraDev.h"
#include "shared/SharedView.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/Fork.h"
#include "tests/support/SettingsFile.h"

namespace ozmira::test {
namespace {

constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

class SettingsTest : public BlockTest {
 protected:
  // The base SetUp must run first: Connect opens the block under the namespace that it puts into
  // the environment.
  void SetUp() override {
    BlockTest::SetUp();
    Connect();
  }
  // Reads and parses the file afresh on each call, so the result reflects the latest save.
  std::string Saved(const std::string& key) const { return SavedValue(ReadProfile(), key); }
};

// All fields but D0 are written straight into the block, and a single setter call then saves.
// Their appearance in the file proves that a save takes its values from the block, not from what
// earlier setters were given.
TEST_F(SettingsTest, ASaveWritesTheNineteenKeysInOrderFromTheBlock) {
  SharedData* b = block();
  b->Mx = kTwoThirds;
  b->Bx = -0.25;
  b->My = 0.0000001;
  // Rounds to zero at six decimals but keeps its sign, hence "-0.000000" in the file next to
  // "0.000000" for My.
  b->By = -0.0000001;
  b->Cpixel = 100;
  b->ActivateCursor = -7;
  b->XYCounterMax = 30;
  b->RollCounterMax = 25;
  b->DistanceCounterMax = 25;
  b->SubframeInterpolation = INT_MAX;
  b->RotationCompensation = 200;
  b->Sleepingfactor = INT_MIN;
  b->DistanceThresh = 0.0078125;  // a tie at six decimals: to even
  // The nearest double to this literal lies just below the halfway point, so it rounds down to
  // 0.000000 and not up to 0.000001.
  b->StabThresh = 0.0000005;
  b->PowerThresh = 0;
  // Eighths are exact in binary, so the expected text has no stray digits even with nine digits
  // before the point.
  b->CThetaX = 123456789.125;
  b->ClickStill = 7;
  b->ReadBufferLengthDelay = 10;
  b->Stabilize[0] = 1;

  EXPECT_EQ(OZ_SetD0(1.5), 1);
  EXPECT_EQ(ReadProfile(),
            "[Settings]\r\n"
            "D0=1.500000\r\n"
            "Mx=0.666667\r\n"
            "Bx=-0.250000\r\n"
            "My=0.000000\r\n"
            "By=-0.000000\r\n"
            "Cpixel=100.000000\r\n"
            "ActivateCursor=-7\r\n"
            "XYCounterMax=30\r\n"
            "RollCounterMax=25\r\n"
            "DistanceCounterMax=25.000000\r\n"
            "SubframeInterpolation=2147483647\r\n"
            "RotationCompensation=200\r\n"
            "Sleepingfactor=-2147483648\r\n"
            "DistanceThresh=0.007812\r\n"
            "StabThresh=0.000000\r\n"
            "PowerThresh=0\r\n"
            "CThetaX=123456789.125000\r\n"
            "ClickStill=7\r\n"
            "ReadBufferLengthDelay=10\r\n");
  // The block keeps the full values; only the file's text is rounded.
  EXPECT_EQ(OZ_GetD0(), 1.5);
  // Exact comparison is right here because nothing is computed on the way. A getter that took its
  // value from the file would return 0.666667 and fail.
  EXPECT_EQ(OZ_GetMx(), kTwoThirds);
  EXPECT_EQ(OZ_GetMy(), 0.0000001);
}

// One case of the table below. The calls are held as functions so that they run inside the loop,
// after the file and the block have been prepared. A 32-bit int converts to double without loss,
// so integer getters can share the column with floating-point ones.
struct SetterRow {
  const char* what;
  std::function<int()> set;
  std::function<double()> get;  // the getter's result, as a double
  double expectedGet;
  // Spelled as in the file, which can differ from the setter's name: OZ_SetSleepingFactor saves
  // under "Sleepingfactor".
  const char* key;
  const char* expectedText;
};

TEST_F(SettingsTest, EverySaverStoresItsValueThenRewritesAllKeys) {
  // The RotationCompensation rows pin down a reduction by sign: 5 and INT_MAX become 1, while 0,
  // -5 and INT_MIN become 0. The By row works out as 16 - 200 * 1.226667 = -229.333333.
  const SetterRow rows[] = {
      {"SleepingFactor -7", [] { return OZ_SetSleepingFactor(-7); },
       [] { return OZ_GetSleepingFactor(); }, -7, "Sleepingfactor", "-7"},
      {"D0 1.5", [] { return OZ_SetD0(1.5); }, [] { return OZ_GetD0(); }, 1.5, "D0", "1.500000"},
      {"Mx 2/3", [] { return OZ_SetMx(kTwoThirds); }, [] { return OZ_GetMx(); }, kTwoThirds, "Mx",
       "0.666667"},
      {"Bx -108", [] { return OZ_SetBx(-108); }, [] { return OZ_GetBx(); }, -108, "Bx",
       "-108.000000"},
      {"My 1e-7", [] { return OZ_SetMy(1e-7); }, [] { return OZ_GetMy(); }, 1e-7, "My", "0.000000"},
      {"By -229.333...", [] { return OZ_SetBy(16 - 200 * (736.0 / 600)); },
       [] { return OZ_GetBy(); }, 16 - 200 * (736.0 / 600), "By", "-229.333333"},
      {"ActivateCursor 0", [] { return OZ_SetActivateCursor(0); },
       [] { return OZ_GetActivateCursor(); }, 0, "ActivateCursor", "0"},
      {"Cpixel 0.25", [] { return OZ_SetCpixel(0.25); }, [] { return OZ_GetCpixel(); }, 0.25,
       "Cpixel", "0.250000"},
      {"SubframeInterpolation -7", [] { return OZ_SetSubframeInterpolation(-7); },
       [] { return OZ_GetSubframeInterpolation(); }, -7, "SubframeInterpolation", "-7"},
      {"RotationCompensation 5", [] { return OZ_SetRotationCompensation(5); },
       [] { return OZ_GetRotationCompensation(); }, 1, "RotationCompensation", "1"},
      {"RotationCompensation 0", [] { return OZ_SetRotationCompensation(0); },
       [] { return OZ_GetRotationCompensation(); }, 0, "RotationCompensation", "0"},
      {"RotationCompensation -5", [] { return OZ_SetRotationCompensation(-5); },
       [] { return OZ_GetRotationCompensation(); }, 0, "RotationCompensation", "0"},
      {"RotationCompensation INT_MIN", [] { return OZ_SetRotationCompensation(INT_MIN); },
       [] { return OZ_GetRotationCompensation(); }, 0, "RotationCompensation", "0"},
      {"RotationCompensation INT_MAX", [] { return OZ_SetRotationCompensation(INT_MAX); },
       [] { return OZ_GetRotationCompensation(); }, 1, "RotationCompensation", "1"},
      {"ClickStill 12345", [] { return OZ_SetClickStill(12345); },
       [] { return OZ_GetClickStill(); }, 12345, "ClickStill", "12345"},
      {"StabThresh -2.5", [] { return OZ_SetStabThresh(-2.5); }, [] { return OZ_GetStabThresh(); },
       -2.5, "StabThresh", "-2.500000"},
  };
  for (const SetterRow& row : rows) {
    // Without this, the 19 keys counted below could be left over from the previous row's save.
    std::filesystem::remove(ProfilePath());
    block()->RotationCompensation = 7;  // so that every reduction shows
    EXPECT_EQ(row.set(), 1) << row.what;
    EXPECT_EQ(row.get(), row.expectedGet) << row.what;
    Entries saved = ParseSettings(ReadProfile());
    EXPECT_EQ(saved.size(), 19u) << row.what;
    EXPECT_EQ(Saved(row.key), row.expectedText) << row.what;
  }
}

// This setter changes the block but leaves the file alone. The value reaches the file with the
// next setter that saves, since that one writes out the whole set of keys.
TEST_F(SettingsTest, XYCounterMaxStoresOnlyAndIsSavedByTheNextSaver) {
  EXPECT_EQ(OZ_SetXYCounterMax(30), 1);
  EXPECT_EQ(OZ_GetXYCounterMax(), 30);
  EXPECT_EQ(block()->XYCounterMax, 30);
  // Has to be checked before OZ_SetClickStill, which creates the file.
  EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
  EXPECT_EQ(OZ_SetClickStill(4), 1);
  EXPECT_EQ(Saved("XYCounterMax"), "30");
  EXPECT_EQ(Saved("ClickStill"), "4");
}

// 200 does not fit a signed byte and would come back as -56 if the byte were read as one. The
// values go straight into the block because the setters would reduce them to 0 or 1.
TEST_F(SettingsTest, BooleanBytesReadAndSaveAsUnsignedNumbers) {
  block()->RotationCompensation = 200;
  block()->Stabilize[1] = 200;
  EXPECT_EQ(OZ_GetRotationCompensation(), 200);
  EXPECT_EQ(OZ_GetStabilize(1), 200);
  // Called for its save; the value of D0 plays no part in this test.
  OZ_SetD0(0);
  EXPECT_EQ(Saved("RotationCompensation"), "200");
}

TEST_F(SettingsTest, StabilizeTakesValueThenIndexAndIsNoKey) {
  // Both 3 and 2 are valid indexes, so swapped arguments would show up as a 1 in element 3 instead
  // of element 2.
  EXPECT_EQ(OZ_SetStabilize(3, 2), 1);
  EXPECT_EQ(OZ_GetStabilize(2), 1);
  // Comparing the whole array also shows that the neighbours kept the zeros a new shared-memory
  // object starts with.
  const std::uint8_t expected[4] = {0, 0, 1, 0};
  EXPECT_EQ(std::memcmp(block()->Stabilize, expected, 4), 0);
  Entries saved = ParseSettings(ReadProfile());
  EXPECT_EQ(saved.size(), 19u);  // a full save, without a key of its own
  EXPECT_EQ(ReadProfile().find("Stabilize"), std::string::npos);
  EXPECT_EQ(OZ_SetStabilize(-3, 2), 1);
  EXPECT_EQ(OZ_GetStabilize(2), 0);
}

TEST_F(SettingsTest, StabilizeIndexOutsideTheHandsetsStoresAndSavesNothing) {
  // A non-zero fill makes stray accesses visible: a getter that read a neighbouring byte would
  // return 90 instead of 0, and a stray store of 0 or 1 would break the comparison at the end.
  std::memset(block(), 0x5A, kSharedDataSize);
  unsigned char before[kSharedDataSize];
  std::memcpy(before, block(), kSharedDataSize);
  // Valid indexes are 0 to 3, so -1 and 4 are the nearest misses. The setter returns 1 for them
  // too, which means that its result does not tell a caller whether anything was stored.
  for (int index : {-1, 4, 5, INT_MAX, INT_MIN}) {
    EXPECT_EQ(OZ_SetStabilize(1, index), 1) << index;
    EXPECT_EQ(OZ_GetStabilize(index), 0) << index;
  }
  EXPECT_EQ(std::memcmp(before, block(), kSharedDataSize), 0);
  EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
}

// Uses no fixture, because the fixture would connect a block. The test points the profile folder
// at an empty directory of its own, so that a save made without a block would leave a file to find
// there.
TEST(SettingsUnconnectedTest, SettersStoreAndWriteNothingAndGettersReadZero) {
  char folder[] = "/tmp/ozunconnectedXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  setenv("OZMIRA_PROFILE_DIR", folder, 1);
  SharedView = nullptr;
  EXPECT_EQ(OZ_SetD0(1.5), 1);
  EXPECT_EQ(OZ_SetSleepingFactor(3), 1);
  EXPECT_EQ(OZ_SetRotationCompensation(1), 1);
  EXPECT_EQ(OZ_SetXYCounterMax(30), 1);
  EXPECT_EQ(OZ_SetStabilize(1, 0), 1);
  EXPECT_EQ(OZ_GetD0(), 0.0);
  EXPECT_EQ(OZ_GetSleepingFactor(), 0);
  EXPECT_EQ(OZ_GetRotationCompensation(), 0);
  EXPECT_EQ(OZ_GetStabilize(0), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  // This call removes a directory only when it is empty, which the check above has just
  // established.
  std::filesystem::remove(folder);
  unsetenv("OZMIRA_PROFILE_DIR");
}

// Covers two ways for a save to fail: a folder that refuses new files, and a directory standing
// where the file should be. In both, the value must still reach the block and the setter must
// still return 1.
TEST_F(SettingsTest, AProfileThatCannotBeWrittenStillLetsTheSetterStoreAndReturnOne) {
  const std::string old = "[Settings]\r\nD0=1.000000\r\n";
  std::ofstream(ProfilePath(), std::ios::binary) << old;
  chmod(profileDir_.c_str(), 0555);
  // A child without root's rights, sharing the block: the folder refuses it.
  int result = RunInChild([] { return OZ_SetD0(2.5) + 10 * OZ_SetStabilize(1, 3); }, true);
  // Write permission has to be back before the second half, which removes the file and creates a
  // directory in its place.
  chmod(profileDir_.c_str(), 0700);
  // Both results travel in one number, the first setter in the units and the second in the tens: 1
  // + 10 * 1 = 11.
  EXPECT_EQ(result, 11);
  EXPECT_EQ(block()->D0, 2.5);
  EXPECT_EQ(block()->Stabilize[3], 1);
  EXPECT_EQ(ReadProfile(), old);
  // One entry means that the failed saves left no temporary file beside the old profile.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(profileDir_), {}), 1);

  std::filesystem::remove(ProfilePath());
  std::filesystem::create_directory(ProfilePath());
  EXPECT_EQ(OZ_SetMx(3.0), 1);
  EXPECT_EQ(OZ_GetMx(), 3.0);
  EXPECT_TRUE(std::filesystem::is_empty(ProfilePath()));
}

// Bytes this process has read ("rchar:") or written ("wchar:") so far (/proc/self/io).
long long BytesMoved(const std::string& counter) {
  // Each line holds a name and a number, so the loop reads them in pairs. The result is -1 if the
  // file cannot be opened or has no such counter.
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == counter) return value;
  return -1;
}

TEST_F(SettingsTest, ASaveReadsTheProfileOnceAndReplacesItOnce) {
  // A large profile of the user's own, so that what a save reads stands out.
  const std::string comments = ";" + std::string(1 << 20, 'c') + "\r\n";
  std::ofstream(ProfilePath(), std::ios::binary) << comments << "[Settings]\r\nD0=1.000000\r\n";
  // The comment line is 1 + 1048576 + 2 = 1048579 bytes long. One pass over the file moves at
  // least that much and two passes at least twice as much; the settings and the reads of
  // /proc/self/io are far too small to blur the difference.
  const long long size = static_cast<long long>(comments.size());
  const long long readBefore = BytesMoved("rchar:"), writtenBefore = BytesMoved("wchar:");
  ASSERT_EQ(OZ_SetClickStill(5), 1);
  const long long read = BytesMoved("rchar:") - readBefore;
  const long long written = BytesMoved("wchar:") - writtenBefore;
  EXPECT_GE(read, size);
  EXPECT_LT(read, 2 * size) << "read the file more than once";
  EXPECT_GE(written, size);
  EXPECT_LT(written, 2 * size) << "wrote the file more than once";
  // The comment line must still lead the file, so cutting off its length leaves the saved section
  // for the check.
  EXPECT_EQ(WholeSaveProblem(ReadProfile().substr(comments.size())), "");
  EXPECT_EQ(Saved("ClickStill"), "5");
}

TEST_F(SettingsTest, HugeAndNonFiniteDoublesAreSavedInFullAndReadBack) {
  for (double value : {1e300, -std::numeric_limits<double>::max(), 1e260}) {
    OZ_SetCpixel(value);
    std::string text = Saved("Cpixel");
    // The longest text here is that of the negative maximum: a sign, 309 digits, the point and six
    // decimals, 317 characters in all.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", value);
    EXPECT_EQ(text, expected);
    EXPECT_GT(text.size(), 259u);  // more than the 260-byte buffer of old could hold
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value);
    EXPECT_EQ(OZ_GetCpixel(), value);
  }
  // printf may write a negative NaN as "-nan", but the saved text is expected to drop that sign.
  const std::pair<double, const char*> nonFinite[] = {
      {kInfinity, "inf"}, {-kInfinity, "-inf"}, {std::nan(""), "nan"}, {-std::nan(""), "nan"}};
  for (const auto& [value, text] : nonFinite) {
    OZ_SetStabThresh(value);
    EXPECT_EQ(Saved("StabThresh"), text);
    double back = std::strtod(text, nullptr);
    // NaN is unequal even to itself, so it needs isnan where the infinities can be compared
    // directly.
    EXPECT_TRUE(std::isnan(value) ? std::isnan(back) : back == value) << text;
  }
}

TEST_F(SettingsTest, ValueTextsKeepTheFullStopUnderACommaLocale) {
  // A failed setlocale leaves the current locale as it was, so skipping needs no clean-up.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/setup.sh generates it)";
  char shown[32];
  std::snprintf(shown, sizeof shown, "%f", 1.5);
  EXPECT_STREQ(shown, "1,500000");  // the locale is in force
  OZ_SetD0(1.5);
  // Long enough for digit grouping to show, which this locale would write as -1.234.567.
  OZ_SetSleepingFactor(-1234567);
  // The locale belongs to the whole process and would leak into later tests. The checks before
  // this line are EXPECTs, so a failure there still gets here.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(Saved("D0"), "1.500000");
  EXPECT_EQ(Saved("Sleepingfactor"), "-1234567");
}

}  // namespace
}  // namespace ozmira::test
