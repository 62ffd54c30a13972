// The driver's side of the block: creates it with owner-only access, replaces one left
// behind by a crashed run, refuses to start beside a live driver, removes it at exit.
#pragma once

#include <string>

#include "shared/SharedData.h"

namespace ozmira::driver {

class DriverBlock {
 public:
  // Throws std::runtime_error with a one-line reason when the block cannot be made.
  DriverBlock();
  ~DriverBlock();
  DriverBlock(const DriverBlock&) = delete;
  DriverBlock& operator=(const DriverBlock&) = delete;

  SharedData& data() { return *data_; }
  // Gives the prepared block its public name: from now on the library can connect.
  void Publish();
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::string draft_;  // the private name it is prepared under
  bool published_ = false;
  int fd_ = -1;  // held open with an exclusive lock: the sign of a live driver
  SharedData* data_ = nullptr;
};

}  // namespace ozmira::driver
