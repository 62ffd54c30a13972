/*
 * Gives a test its own environment: a namespace and profile folder published through environment
 * variables, and a shared-memory block made under that namespace. SetUp must run before a block is
 * made, because ScratchBlock fixes its name at construction. Connect makes a default block if the
 * test has not, then attaches the library to it; TearDown undoes it all.
 */
#include "tests/support/BlockFixture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "OzmiraDev.h"
#include "platform/posix/base/shared_memory_name.h"
#include "platform/posix/kernel/shared_memory.h"
#include "platform/testing.h"
#include "shared/SharedView.h"
#include "tests/support/Process.h"

namespace ozmira::test {

// The process id separates test processes running at once and the counter separates calls within
// one, so process 4242 gets oztest4242_0_, then oztest4242_1_.
std::string UniqueNamespace() {
  static std::atomic<int> counter{0};
  return "oztest" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_";
}

ScratchBlock::ScratchBlock(std::size_t size, mode_t mode)
    : name_(platform::PosixSharedMemoryName(platform::kBlockName)), size_(size) {
  // Clears a leftover of the same name, which would make O_EXCL fail below.
  shm_unlink(name_.c_str());
  int fd = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
  if (fd < 0) throw std::runtime_error("shm_open " + name_);
  fchmod(fd, mode);  // the umask must not change what a test asked for
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) throw std::runtime_error("ftruncate");
  // mmap refuses a length of zero, so an empty block still maps one byte; the destructor unmaps
  // the same length.
  view_ = mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (view_ == MAP_FAILED) throw std::runtime_error("mmap");
}

ScratchBlock::~ScratchBlock() {
  Remove();
  munmap(view_, size_ ? size_ : 1);
}

// The flag keeps a later call, or the destructor, from unlinking a newer object that has since
// taken the name.
void ScratchBlock::Remove() {
  if (!removed_) shm_unlink(name_.c_str());
  removed_ = true;
}

void BlockTest::SetUp() {
  namespace_ = UniqueNamespace();
  setenv("OZMIRA_NAMESPACE", namespace_.c_str(), 1);
  profileDir_ = (std::filesystem::temp_directory_path() / namespace_).string();
  std::filesystem::create_directories(profileDir_);
  setenv("OZMIRA_PROFILE_DIR", profileDir_.c_str(), 1);
  SharedView = nullptr;
  ozmira::testing::StartRecording();
}

void BlockTest::TearDown() {
  ozmira::testing::StopRecording();
  SharedView = nullptr;
  scratch_.reset();
  // A test may have taken away the folder's permissions, and remove_all needs them back to empty
  // it.
  std::error_code ignored;
  std::filesystem::permissions(profileDir_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(profileDir_, ignored);
  unsetenv("OZMIRA_NAMESPACE");
  unsetenv("OZMIRA_PROFILE_DIR");
}

ScratchBlock& BlockTest::MakeBlock(std::size_t size, mode_t mode) {
  scratch_.reset();  // the old one unlinks its name as it goes
  scratch_ = std::make_unique<ScratchBlock>(size, mode);
  return *scratch_;
}

SharedData* BlockTest::Connect() {
  if (!scratch_) MakeBlock();
  void* view = OZ_Initialize();
  EXPECT_NE(view, nullptr);
  EXPECT_TRUE(ozmira::testing::TakeMessageBoxes().empty());
  return static_cast<SharedData*>(view);
}

std::string BlockTest::ProfilePath() const { return profileDir_ + "/Ozmira.ini"; }

std::string BlockTest::ReadProfile() const { return ReadWholeFile(ProfilePath()); }

}  // namespace ozmira::test
