// The benchmarks' own block, created the way the driver creates it (owner-only, full
// size) in a namespace of this process, so that a running driver is neither needed nor
// disturbed, and connected with OZ_Initialize. It goes when the program ends.
#pragma once

#include <string>

#include "shared/SharedData.h"

namespace ozbench {

class BenchBlock {
 public:
  BenchBlock();
  ~BenchBlock();
  BenchBlock(const BenchBlock&) = delete;
  BenchBlock& operator=(const BenchBlock&) = delete;

  // The view OZ_Initialize returned: the floor's way to the fields.
  ozmira::SharedData* view() const { return view_; }
  // The POSIX shared-memory name of the block.
  const std::string& objectName() const { return objectName_; }

 private:
  std::string objectName_;
  ozmira::SharedData* view_ = nullptr;
};

// The one block of the program, made and connected on first use.
BenchBlock& TheBlock();

}  // namespace ozbench
