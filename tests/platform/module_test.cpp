// The module service: loading the library's own file by name, its reference count, and
// finding resources in it and in hand-made test modules.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/win32.h"

namespace {

using ozmira::testing::LibraryReferences;

// Releases every reference a test left behind, so that each test starts from none.
class ModuleTest : public ::testing::Test {
 protected:
  // The library is made loadable again first, because that setting and the reference count outlive
  // a single test. The loop releases through `own_`, so a test that leaves references behind must
  // have called Load() successfully; FreeLibrary refuses a null handle and the count would not
  // fall.
  void TearDown() override {
    ozmira::testing::SetLibraryLoadable(true);
    while (LibraryReferences() > 0) FreeLibrary(own_);
  }
  // Each call adds a reference and remembers the handle for TearDown.
  HMODULE Load() {
    own_ = LoadLibraryA("OZMIRADEV.DLL");
    return own_;
  }
  HMODULE own_ = nullptr;
};

TEST_F(ModuleTest, FindsTheLibraryByItsNamesInAnyCase) {
  // Letter case is ignored, and the name may stand with .dll, without an ending, or in its lib….so
  // form. Otherwise it must match exactly: a trailing space, a missing letter, a version suffix or
  // a directory in front makes it unknown.
  struct Row {
    const char* name;
    bool found;
  };
  const Row rows[] = {
      {"OZMIRADEV.DLL", true},
      {"ozmiradev.dll", true},
      {"OzmiraDev.Dll", true},
      {"OzmiraDev", true},
      {"libOzmiraDev.so", true},
      {"LIBOZMIRADEV.SO", true},
      {"OZMIRA.DLL", false},
      {"OZMIRADEV.DLL ", false},
      {"OZMIRADEV.DL", false},
      {"", false},
      {"libOzmiraDev.so.1", false},
      {"C:\\OZMIRADEV.DLL", false},
      {"/usr/lib/libOzmiraDev.so", false},
      {"./OzmiraDev.dll", false},
      {"user32.dll", false},
  };
  // This reference gives the handle that every accepted name must return.
  const HMODULE expected = Load();
  ASSERT_NE(expected, nullptr);
  for (const Row& row : rows) {
    // Cleared for each row, so that an error left by the row before cannot pass for this one's.
    SetLastError(0);
    const int before = LibraryReferences();
    HMODULE module = LoadLibraryA(row.name);
    if (row.found) {
      EXPECT_EQ(module, expected) << '"' << row.name << '"';
      // Loads are not released inside the loop, hence the comparison with the count just before.
      // After the six accepted names it stands at 7, and TearDown brings it back to zero.
      EXPECT_EQ(LibraryReferences(), before + 1) << '"' << row.name << '"';
    } else {
      EXPECT_EQ(module, nullptr) << '"' << row.name << '"';
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << '"' << row.name << '"';
      EXPECT_EQ(LibraryReferences(), before) << '"' << row.name << '"';
    }
  }
  SetLastError(0);
  // A null name is an invalid argument and reported differently from a name that is not found.
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(EINVAL));
}

TEST_F(ModuleTest, HandleIsTheLoadAddressOfTheFileHoldingTheLibrarysCode) {
  // The code is linked into this test program, so the program is the library's file.
  Dl_info info{};
  // dladdr finds the loaded file that contains the function's address and returns 0 if there is
  // none; dli_fbase is where that file begins in memory.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&FindResourceA), &info), 0);
  EXPECT_EQ(Load(), info.dli_fbase);
}

TEST_F(ModuleTest, FreeLibraryReleasesOneReferenceAndNeverMoreThanWereAdded) {
  EXPECT_EQ(LibraryReferences(), 0);
  HMODULE first = Load();
  // Another spelling of the name gives the same handle and raises the same count.
  HMODULE second = LoadLibraryA("ozmiradev.dll");
  EXPECT_EQ(first, second);
  EXPECT_EQ(LibraryReferences(), 2);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(LibraryReferences(), 1);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(LibraryReferences(), 0);

  // Unbalanced releases fail and change nothing.
  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(LibraryReferences(), 0);
  EXPECT_FALSE(FreeLibrary(nullptr));
  // A test module has a valid handle but is not reference counted: FreeLibrary refuses it, and
  // ReleaseTestModule is what ends it.
  HINSTANCE test = ozmira::testing::RegisterTestModule({{2, 1, {1, 2, 3, 4}}});
  EXPECT_FALSE(FreeLibrary(test));
  ozmira::testing::ReleaseTestModule(test);

  // The module stays usable without a reference: its code is running.
  EXPECT_NE(FindResourceA(first, MAKEINTRESOURCEA(121), RT_BITMAP), nullptr);
}

TEST_F(ModuleTest, AnUnloadableLibraryIsNotFound) {
  ozmira::testing::SetLibraryLoadable(false);
  // With loading switched off even the right name fails, with the same error as an unknown one and
  // without adding a reference.
  EXPECT_EQ(LoadLibraryA("OZMIRADEV.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LibraryReferences(), 0);
  ozmira::testing::SetLibraryLoadable(true);
  // Switching back is enough for the next load to succeed; nothing of the failure is remembered.
  EXPECT_NE(Load(), nullptr);
}

TEST_F(ModuleTest, FindResourceReportsWhatIsMissing) {
  HMODULE own = Load();
  // Its address serves as a handle that is not null but belongs to no module.
  int notAModule = 0;
  // The error tells how far the search came. Number 115 exists only as a dialog, so asking for it
  // as a bitmap misses the name, while 121 under a type the module does not have misses the type.
  // A null module does not stand for the library, and a string does not match a numbered resource.
  struct Row {
    const char* what;
    HMODULE module;
    LPCSTR name;
    LPCSTR type;
    DWORD error;  // 0: found
  };
  const Row rows[] = {
      {"bitmap 121", own, MAKEINTRESOURCEA(121), RT_BITMAP, 0},
      {"dialog 115", own, MAKEINTRESOURCEA(115), RT_DIALOG, 0},
      {"icon group 131", own, MAKEINTRESOURCEA(131), RT_GROUP_ICON, 0},
      {"icon image 1", own, MAKEINTRESOURCEA(1), RT_ICON, 0},
      {"no module", nullptr, MAKEINTRESOURCEA(121), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"not a module", reinterpret_cast<HMODULE>(&notAModule), MAKEINTRESOURCEA(121), RT_BITMAP,
       ERROR_INVALID_HANDLE},
      {"missing id", own, MAKEINTRESOURCEA(122), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"id 0", own, MAKEINTRESOURCEA(0), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"id of another type", own, MAKEINTRESOURCEA(115), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"string name", own, "ARROW", RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"missing type", own, MAKEINTRESOURCEA(121), MAKEINTRESOURCEA(6),
       ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"string type", own, MAKEINTRESOURCEA(121), "BITMAP", ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Row& row : rows) {
    SetLastError(0);
    HRSRC found = FindResourceA(row.module, row.name, row.type);
    EXPECT_EQ(found != nullptr, row.error == 0) << row.what;
    // For found rows this also checks that success leaves the last error at the zero set above.
    EXPECT_EQ(GetLastError(), row.error) << row.what;
  }
}

TEST_F(ModuleTest, ResourceHandlesAreCheckedAgainstTheirModule) {
  HMODULE own = Load();
  HRSRC arrow = FindResourceA(own, MAKEINTRESOURCEA(121), RT_BITMAP);
  ASSERT_NE(arrow, nullptr);
  // Same type and number as the arrow in the library, so only the module can tell the two
  // resources apart.
  HINSTANCE test = ozmira::testing::RegisterTestModule({{2, 121, {9, 9, 9}}});
  ASSERT_NE(test, nullptr);

  // A module's own resource, and any resource without a module.
  EXPECT_NE(LoadResource(own, arrow), nullptr);
  EXPECT_EQ(LoadResource(nullptr, arrow), LoadResource(own, arrow));
  EXPECT_EQ(SizeofResource(nullptr, arrow), SizeofResource(own, arrow));

  // Its address is a resource handle that no module gave out; it must be refused with and without
  // a module.
  int stray = 0;
  struct Row {
    const char* what;
    HMODULE module;
    HRSRC resource;
  };
  const Row rows[] = {
      {"another module's resource", test, arrow},
      {"a stray handle", own, reinterpret_cast<HRSRC>(&stray)},
      {"a stray handle, no module", nullptr, reinterpret_cast<HRSRC>(&stray)},
      {"no handle", own, nullptr},
  };
  for (const Row& row : rows) {
    SetLastError(0);
    EXPECT_EQ(LoadResource(row.module, row.resource), nullptr) << row.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << row.what;
    // Cleared again, because LoadResource has just set the very error that SizeofResource is
    // expected to set itself.
    SetLastError(0);
    EXPECT_EQ(SizeofResource(row.module, row.resource), 0u) << row.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << row.what;
  }
  EXPECT_EQ(LockResource(nullptr), nullptr);
  ozmira::testing::ReleaseTestModule(test);
}

TEST_F(ModuleTest, TestModulesHoldTheirOwnResourcesUntilReleased) {
  const std::vector<unsigned char> dialog = {1, 0, 0xFF, 0xFF, 5, 6, 7};
  // Neither 7 nor 41 bytes is a multiple of four, so the alignment check below does not hold
  // merely because of the sizes.
  const std::vector<unsigned char> bitmap(41, 0xAB);
  HINSTANCE test =
      ozmira::testing::RegisterTestModule({{5, 200, dialog}, {2, 200, bitmap}, {2, 201, {}}});
  ASSERT_NE(test, nullptr);
  EXPECT_NE(test, Load());

  struct Row {
    unsigned type, id;
    std::vector<unsigned char> bytes;
  };
  // The last resource is empty: it must still be found and give a non-null pointer, with size 0.
  for (const Row& row : {Row{5, 200, dialog}, Row{2, 200, bitmap}, Row{2, 201, {}}}) {
    HRSRC found = FindResourceA(test, MAKEINTRESOURCEA(row.id), MAKEINTRESOURCEA(row.type));
    ASSERT_NE(found, nullptr) << row.type << "/" << row.id;
    HGLOBAL loaded = LoadResource(test, found);
    auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % 4, 0u) << "resources are DWORD aligned";
    // Has to stop the test on a mismatch, since the next line reads as many bytes as the row
    // expects.
    ASSERT_EQ(SizeofResource(test, found), row.bytes.size());
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + row.bytes.size()), row.bytes);
    // FreeResource returns zero for success, so FALSE is the good answer here.
    EXPECT_FALSE(FreeResource(loaded));
  }
  // The test module's resources are not the library's.
  EXPECT_EQ(FindResourceA(test, MAKEINTRESOURCEA(121), RT_BITMAP), nullptr);

  ozmira::testing::ReleaseTestModule(test);
  SetLastError(0);
  // After the release the old handle is no longer a module at all, which is a different error from
  // a missing resource.
  EXPECT_EQ(FindResourceA(test, MAKEINTRESOURCEA(200), RT_DIALOG), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // A set that could not be told apart is refused.
  EXPECT_EQ(ozmira::testing::RegisterTestModule({{2, 7, {1}}, {2, 7, {2}}}), nullptr);
  // Numbers have to lie between 1 and 0xFFFF. MAKEINTRESOURCEA keeps 16 bits, so 0x10000 would
  // turn into 0.
  EXPECT_EQ(ozmira::testing::RegisterTestModule({{2, 0, {1}}}), nullptr);
  EXPECT_EQ(ozmira::testing::RegisterTestModule({{2, 0x10000, {1}}}), nullptr);
}

}  // namespace
