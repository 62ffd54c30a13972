// The driver's side of the block: creates it with owner-only access, refuses to start
// beside a live driver, removes it at exit. Each platform has its own file: on POSIX
// the block is a shared-memory object (posix/), on Windows a file mapping named in the
// session's namespace (win32/).
#pragma once

#include <memory>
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

  // Before Publish the block being prepared, which no library sees yet; after it, the
  // published block (which may be elsewhere in memory: ask again).
  SharedData& data() { return *data_; }
  // Gives the prepared block its public name: from now on the library can connect.
  void Publish();
  // From now on FirstClientCame() says whether anyone has opened the block (its
  // creator aside); call before Publish, so that no client is missed. Throws
  // std::runtime_error where the system cannot tell (Windows).
  void WatchForClients();
  bool FirstClientCame();
  const std::string& name() const { return name_; }

 private:
  struct Handles;  // what the platform holds while the block exists
  std::string name_;
  std::unique_ptr<Handles> handles_;
  SharedData* data_ = nullptr;
};

}  // namespace ozmira::driver
