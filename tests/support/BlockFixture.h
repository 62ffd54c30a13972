// Test fixture that owns a fresh namespace, shared block and profile folder per test,
// so that tests never see each other's blocks or files.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>

#include "shared/SharedData.h"

namespace ozmira::test {

// A POSIX shared-memory object created the way a driver would, in the namespace that
// is current when it is made; removed again when it goes.
class ScratchBlock {
 public:
  explicit ScratchBlock(std::size_t size = kSharedDataSize, mode_t mode = 0600);
  ~ScratchBlock();
  ScratchBlock(const ScratchBlock&) = delete;
  ScratchBlock& operator=(const ScratchBlock&) = delete;

  SharedData* data() const { return static_cast<SharedData*>(view_); }
  unsigned char* bytes() const { return static_cast<unsigned char*>(view_); }
  const std::string& name() const { return name_; }
  void Remove();  // shm_unlink now; the mapping stays

 private:
  std::string name_;
  void* view_ = nullptr;
  std::size_t size_;
  bool removed_ = false;
};

class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // OZ_Initialize, asserting that it succeeded without a message box.
  SharedData* Connect();
  // The text of the profile file, "" when there is none.
  std::string ReadProfile() const;
  std::string ProfilePath() const;

  // Makes the namespace's block now (tests that need no block skip this).
  ScratchBlock& MakeBlock(std::size_t size = kSharedDataSize, mode_t mode = 0600);

  SharedData* block() const { return scratch_ ? scratch_->data() : nullptr; }

  std::string namespace_;
  std::string profileDir_;

 private:
  std::unique_ptr<ScratchBlock> scratch_;
};

// A unique namespace for this process and call, usable as OZMIRA_NAMESPACE.
std::string UniqueNamespace();

}  // namespace ozmira::test
